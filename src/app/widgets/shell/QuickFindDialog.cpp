/*
 * Shows an overlay with a search box and wrapping chips, and turns either into one ShellCommand.
 * Return in the box maps the typed text through QuickFindRules, while a chip carries its command
 * with it. Both paths end in choose, which closes the dialog and then runs the callback given to
 * open.
 */
#include "app/widgets/shell/QuickFindDialog.h"

#include "app/widgets/shell/QuickFindRules.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/MnemonicText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor kSearchIndigo = QColor::fromRgba(0xFF4F46E5);
constexpr int kQuickFindWidth = 420;
constexpr int kPanelMargin = 24;
} // namespace

QuickFindDialog* QuickFindDialog::open(QWidget* anchor, std::function<void(const ShellCommand&)> onChosen) {
    auto* dialog = new QuickFindDialog(anchor, std::move(onChosen));
    // Qualified because this class's own open hides the base method of the same name.
    dialog->OverlayDialog::open();
    dialog->m_search->setFocus(Qt::PopupFocusReason);
    return dialog;
}

// The base gets 420 + 2 * 24 = 468 px, which leaves the body its fixed 420 px between the side
// margins.
QuickFindDialog::QuickFindDialog(QWidget* anchor, std::function<void(const ShellCommand&)> onChosen)
    : OverlayDialog(anchor, kQuickFindWidth + 2 * kPanelMargin)
    , m_onChosen(std::move(onChosen)) {
    setObjectName(QStringLiteral("QuickFindDialog"));
    // The sheet is a function of the theme, so its colours come from the theme passed in and not
    // from values captured here.
    themedstyle::set(panel(), [](const ThemeColors& theme) {
        return QStringLiteral(
                   "#OverlayDialogPanel { background: %1; border: 1px solid %2; border-radius: 16px; }"
                   "QLineEdit { border-radius: 10px; }")
            .arg(theme.dark ? QStringLiteral("#1E293B") : QStringLiteral("#FFFFFF"), theme.divider.name());
    });
    QVBoxLayout* layout = panelLayout();
    layout->setContentsMargins(kPanelMargin, 20, kPanelMargin, 24);
    layout->setSpacing(16);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* glyph = new QLabel(panel());
    glyph->setPixmap(AppIcons::pixmap(QStringLiteral("search"), kSearchIndigo, 20, AppIcons::Style::Filled,
                                      devicePixelRatioF()));
    titleRow->addWidget(glyph);
    auto* title = new QLabel(QStringLiteral("Quick Find"), panel());
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);

    auto* body = new QWidget(panel());
    body->setFixedWidth(kQuickFindWidth);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(12);
    m_search = new QLineEdit(body);
    m_search->setObjectName(QStringLiteral("quickFindBox"));
    m_search->setPlaceholderText(QStringLiteral("Search modules, students, classes, settings..."));
    m_search->addAction(AppIcons::icon(QStringLiteral("search"), &ThemeColors::textMuted),
                        QLineEdit::LeadingPosition);
    // The text is read when Return is pressed, and empty text is passed on to the rules as well.
    connect(m_search, &QLineEdit::returnPressed, this,
            [this] { choose(QuickFindRules::commandForQuery(m_search->text())); });
    bodyLayout->addWidget(m_search);

    auto* chips = new QWidget(body);
    auto* flow = new FlowLayout(chips, 8);
    for (const QuickFindRules::Chip& chip : QuickFindRules::chips()) {
        // A push button takes "&" as a mnemonic marker, so ampersands in the label are made
        // literal first.
        auto* button = new QPushButton(AppIcons::icon(chip.glyph, &ThemeColors::primary),
                                       withLiteralAmpersands(chip.label), chips);
        button->setObjectName(QStringLiteral("chip"));
        button->setStyleSheet(
            QStringLiteral("QPushButton { border-radius: 13px; padding: 4px 12px; font-size: 11px;"
                           " font-weight: 600; }"));
        button->setIconSize(QSize(14, 14));
        button->setCursor(Qt::PointingHandCursor);
        // An auto-default button in a dialog reacts to Return, which would choose a chip while the
        // user is typing a query.
        button->setAutoDefault(false);
        const ShellCommand command = chip.command;
        connect(button, &QPushButton::clicked, this, [this, command] { choose(command); });
        flow->addWidget(button);
        m_chips.append(button);
    }
    // The chips wrap at the content width; their height follows from it.
    chips->setFixedWidth(kQuickFindWidth);
    // Measured after the loop, since the height depends on the chips already in the layout; one
    // added later would not enlarge it.
    chips->setFixedHeight(flow->heightForWidth(kQuickFindWidth));
    bodyLayout->addWidget(chips);
    layout->addWidget(body);
}

// `command` stays valid throughout: it is the Return handler's temporary or the copy held by the
// chip's connection. Without a callback the dialog just closes.
void QuickFindDialog::choose(const ShellCommand& command) {
    // Close first; the command then acts on the shell, not on this dialog.
    const auto onChosen = m_onChosen;
    accept(); // deletion is deferred, so running the callback from here is safe
    if (onChosen)
        onChosen(command);
}
