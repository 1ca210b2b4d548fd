/*
 * Shows a cheat sheet of keyboard shortcuts in a dialog. A static table supplies the text, and the
 * constructor turns each of its sections into a heading with rows of key caps and descriptions.
 * The rows scroll between a fixed header and footer. The table is text only and binds no keys, so
 * it has to be kept in step by hand with the shortcuts the application really handles.
 */
#include "features/productivity/presentation/KeyboardShortcutsDialog.h"

#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Size and weight go into the font, while the colour goes into a style computed from the theme it
// is given.
QLabel* label(const QString& text, int pixelSize, bool bold, const ThemedColour& color, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont font = l->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    l->setFont(font);
    // The colour is captured by value because the function may run again after label() has
    // returned. HexArgb keeps the alpha channel, which the plain name would drop.
    themedstyle::set(l, [color](const ThemeColors& theme) {
        return QStringLiteral("color: %1;").arg(color.in(theme).name(QColor::HexArgb));
    });
    return l;
}
} // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QList<KeyboardShortcutsDialog::Section>& KeyboardShortcutsDialog::sections() {
    // Each section has a title and its rows, and each row has its keys in the order they are
    // pressed, then a description. Every key becomes a cap of its own, so "Ctrl" and "K" show as
    // two caps side by side.
    static const QList<Section> list{
        {QStringLiteral("Global Workflows & Search"),
         {
             {{"Ctrl", "K"}, QStringLiteral("Omnibox Global Record Search (Students, Staff, Fees)")},
             {{"Ctrl", "F"}, QStringLiteral("Quick Find in active page")},
             {{"F5"}, QStringLiteral("Force synchronize outbox queue with cloud")},
             {{"Ctrl", "R"}, QStringLiteral("Refresh active module view & server records")},
             {{"F1"}, QStringLiteral("Show Keyboard Shortcuts cheat sheet")},
             {{"Esc"}, QStringLiteral("Close active modal dialog or dismiss search")},
         }},
        {QStringLiteral("Productivity & Documents"),
         {
             {{"Ctrl", "P"}, QStringLiteral("Open Print Preview for current document / table")},
             {{"Ctrl", "E"}, QStringLiteral("Export active table records to sanitized CSV")},
             {{"Ctrl", "S"}, QStringLiteral("Save / Submit current form or marks roster")},
         }},
        {QStringLiteral("Direct Module Navigation"),
         {
             {{"Ctrl", "1"}, QStringLiteral("Navigate to Executive Dashboard")},
             {{"Ctrl", "2"}, QStringLiteral("Navigate to Students Directory")},
             {{"Ctrl", "3"}, QStringLiteral("Navigate to Attendance Register")},
             {{"Ctrl", "4"}, QStringLiteral("Navigate to Fees & Cashier POS")},
             {{"Ctrl", "5"}, QStringLiteral("Navigate to Examination Marks Entry")},
             {{"Ctrl", "6"}, QStringLiteral("Navigate to Library Circulation")},
             {{"Ctrl", "7"}, QStringLiteral("Navigate to Synchronization Center")},
         }},
        {QStringLiteral("High-Speed Attendance Register"),
         {
             {{"P"}, QStringLiteral("Mark selected student as Present (single-key)")},
             {{"A"}, QStringLiteral("Mark selected student as Absent (single-key)")},
             {{"L"}, QStringLiteral("Mark selected student as Late (single-key)")},
             {{"E"}, QStringLiteral("Mark selected student as Excused (single-key)")},
         }},
    };
    return list;
}

// Hands the dialog back as soon as it is open, without waiting for it to close.
KeyboardShortcutsDialog* KeyboardShortcutsDialog::show(QWidget* anchor) {
    auto* dialog = new KeyboardShortcutsDialog(anchor);
    dialog->open();
    return dialog;
}

KeyboardShortcutsDialog::KeyboardShortcutsDialog(QWidget* anchor)
    : OverlayDialog(anchor, 680) {
    // One ink for the header icon and the section headings, so that they match in either theme.
    const ThemedColour sectionInk =
        ThemedColour::perTheme(QColor::fromRgba(0xFF2563EB), QColor::fromRgba(0xFF60A5FA));
    setObjectName(QStringLiteral("KeyboardShortcutsDialog"));
    // The selector names the panel by its object name, which keeps the border and rounding off the
    // widgets inside it. It stops matching if that name changes.
    themedstyle::set(panel(), [](const ThemeColors& theme) {
        return QStringLiteral(
                   "#OverlayDialogPanel { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(theme.surface.name(), theme.divider.name());
    });
    setMaximumPanelHeight(620);
    QVBoxLayout* layout = panelLayout();
    // The panel has no margins of its own, so the divider lines run from edge to edge; header,
    // list and footer each set their own.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget* const base = panel();

    auto* header = new QWidget(base);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 14, 12, 14);
    headerRow->setSpacing(10);
    auto* icon = new QLabel(header);
    AppIcons::show(icon, QStringLiteral("keyboard"), sectionInk, 22);
    headerRow->addWidget(icon);
    auto* title =
        label(QStringLiteral("Vantora Desktop — Keyboard Shortcuts"), 16, true, &ThemeColors::text, header);
    // Ignoring the width hint keeps a long title from widening the dialog. The stretch then gives
    // it the room left between the icon and the close button.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    headerRow->addWidget(title, 1);
    auto* close = new QToolButton(header);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setIcon(AppIcons::icon(QStringLiteral("close"), &ThemeColors::textMuted));
    close->setIconSize(QSize(18, 18));
    close->setToolTip(QStringLiteral("Close (Esc)"));
    connect(close, &QToolButton::clicked, this, &OverlayDialog::reject);
    headerRow->addWidget(close);
    layout->addWidget(header);
    auto* rule = new QFrame(base);
    rule->setProperty("role", "divider");
    layout->addWidget(rule);

    auto* scroll = new QScrollArea(base);
    scroll->setFrameShape(QFrame::NoFrame);
    // The list takes the width of the viewport, which is what lets the long descriptions wrap
    // instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    // Covers the scroll area, its viewport and the list widget, so the panel's own surface shows
    // through all three.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Created without a parent because the scroll area takes ownership in setWidget() below.
    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(20, 20, 20, 20);
    listLayout->setSpacing(16);
    for (const Section& section : sections()) {
        auto* block = new QWidget(list);
        auto* blockLayout = new QVBoxLayout(block);
        blockLayout->setContentsMargins(0, 0, 0, 0);
        blockLayout->setSpacing(8);
        // Capitals are applied here, so the table keeps its titles in normal case.
        auto* sectionHeader = label(section.title.toUpper(), 11, true, sectionInk, block);
        sectionHeader->setObjectName(QStringLiteral("sectionHeader"));
        // Starts from the font that label() has set, so the size and weight stay and only the
        // letter spacing is added.
        QFont spaced = sectionHeader->font();
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        sectionHeader->setFont(spaced);
        blockLayout->addWidget(sectionHeader);
        for (const Row& row : section.rows) {
            auto* line = new QWidget(block);
            line->setObjectName(QStringLiteral("shortcutRow"));
            auto* lineLayout = new QHBoxLayout(line);
            lineLayout->setContentsMargins(0, 0, 0, 0);
            lineLayout->setSpacing(4);
            for (const QString& key : row.keys) {
                auto* cap = label(key, 11, true, &ThemeColors::text, line);
                cap->setObjectName(QStringLiteral("keyCap"));
                // The cap needs a fill and a border as well, so it gets a fuller style that names
                // the text colour again. The fill and border are picked by the theme's dark flag
                // each time the style is computed.
                themedstyle::set(cap, [](const ThemeColors& theme) {
                    const QColor keyFill =
                        theme.dark ? QColor::fromRgba(0xFF334155) : QColor::fromRgba(0xFFF1F5F9);
                    const QColor keyBorder =
                        theme.dark ? QColor::fromRgba(0xFF475569) : QColor::fromRgba(0xFFCBD5E1);
                    return QStringLiteral(
                               "color: %1; background: %2; border: 1px solid %3; border-radius: 4px; "
                               "padding: 2px 7px;")
                        .arg(theme.text.name(QColor::HexArgb), keyFill.name(), keyBorder.name());
                });
                lineLayout->addWidget(cap);
            }
            lineLayout->addSpacing(4); // with the spacing on both sides, 12 px before the description
            auto* description = label(row.description, 12, false, &ThemeColors::text, line);
            description->setObjectName(QStringLiteral("description"));
            description->setWordWrap(true);
            // The stretch gives the description all the width the caps leave, and so sets where it
            // wraps.
            lineLayout->addWidget(description, 1);
            blockLayout->addWidget(line);
        }
        listLayout->addWidget(block);
    }
    // Takes up spare height at the bottom, so the sections stay together at the top when the
    // viewport is taller than they are.
    listLayout->addStretch(1);
    // Called once the list is filled, so its size hint below counts all the rows.
    scroll->setWidget(list);
    // A scroll area asks for little height of its own; let the sheet open tall (620 px at most).
    scroll->setMinimumHeight(qMin(list->sizeHint().height(), 500));
    // Only the scroll area stretches, so header and footer keep their height and stay in view
    // while the rows move.
    layout->addWidget(scroll, 1);

    auto* rule2 = new QFrame(base);
    rule2->setProperty("role", "divider");
    layout->addWidget(rule2);
    auto* footer = new QWidget(base);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(20, 10, 20, 12);
    footerRow->setSpacing(8);
    auto* info = new QLabel(footer);
    AppIcons::show(info, QStringLiteral("info"), &ThemeColors::textMuted, 16, AppIcons::Style::Outlined);
    footerRow->addWidget(info);
    // The table names "Ctrl" on every platform, and this note covers the difference on macOS. The
    // stretch lets the text fill the row beside the icon.
    footerRow->addWidget(label(QStringLiteral("On macOS, use the Command (⌘) key in place of Ctrl."), 11,
                               false, &ThemeColors::textMuted, footer),
                         1);
    layout->addWidget(footer);
}
