/*
 * Builds a popup list row by row and reports the value of the row picked. Callers add headings,
 * rows and dividers in the order they should appear, then call popupAt(), which fits the width to
 * the space available and shows the menu. A click on a selectable row goes through choose(), which
 * emits chosen() and closes the menu for good. Plain copies of rows and headings are kept beside
 * the widgets, so the contents can be queried without walking the layout.
 */
#include "app/widgets/header/SwitcherMenu.h"

#include "app/widgets/shell/SidebarWidgets.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Kept free between a menu and the edge of the room it opens in.
constexpr int kEdgeGap = 8;
} // namespace

// As a Qt::Popup the menu closes on a click outside it, and WA_DeleteOnClose then deletes it. It
// must therefore be created on the heap, and a pointer kept to it is not valid after closing.
SwitcherMenu::SwitcherMenu(QWidget* parent)
    : QFrame(parent, Qt::Popup) {
    setObjectName(QStringLiteral("SwitcherMenu"));
    setAttribute(Qt::WA_DeleteOnClose);
    themedstyle::set(this, [](const ThemeColors& theme) {
        return QStringLiteral("#SwitcherMenu { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(theme.surface.name(), theme.divider.name());
    });
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(6, 6, 6, 6);
    m_layout->setSpacing(0);
    setMinimumWidth(260);
}

void SwitcherMenu::addHeading(const QString& text, int height) {
    auto* label = SidebarParts::sectionLabel(text, 10.5, &ThemeColors::textMuted, this);
    label->setFixedHeight(height);
    label->setContentsMargins(10, 0, 10, 0);
    m_layout->addWidget(label);
    m_headings.append(text);
}

void SwitcherMenu::addDivider() {
    m_layout->addSpacing(4);
    m_layout->addWidget(SidebarParts::horizontalRule(&ThemeColors::divider, this));
    m_layout->addSpacing(4);
}

// The initial wins over the glyph when both are set. The current row takes the accent colour and a
// check mark, which replaces its trailing glyph and overrides its own title colour.
void SwitcherMenu::addRow(const Row& row) {
    const ThemeRole accent = &ThemeColors::primary;
    auto* frame = new ClickableFrame(this);
    frame->setObjectName(QStringLiteral("menuRow"));
    frame->setProperty("value", row.value);
    frame->setProperty("current", row.current);
    frame->setFixedHeight(row.height);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(10);
    if (!row.initial.isEmpty()) {
        layout->addWidget(new InitialsTile(
            row.initial, 26, 12, true, row.current ? accent : &ThemeColors::primaryContainer,
            row.current ? &ThemeColors::onPrimary : &ThemeColors::onPrimaryContainer, frame));
    } else if (!row.glyph.isEmpty()) {
        layout->addWidget(
            SidebarParts::glyphLabel(row.glyph, 18, row.current ? accent : &ThemeColors::textMuted, frame));
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    const ThemedColour titleColor = row.current                ? ThemedColour(accent)
                                    : row.titleColor.isValid() ? row.titleColor
                                                               : ThemedColour(&ThemeColors::text);
    // As wide as the name needs, up to the room the menu has where it opens; only beyond that is it
    // shortened, with the whole name in its tooltip.
    auto* title = SidebarParts::elidedLabel(
        row.title, 13, row.current || row.bold ? QFont::Bold : QFont::Normal, titleColor, frame);
    title->setObjectName(QStringLiteral("menuRowTitle"));
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    texts->addWidget(title);
    if (!row.subtitle.isEmpty())
        texts->addWidget(
            SidebarParts::textLabel(row.subtitle, 11, QFont::Normal, &ThemeColors::textMuted, frame));
    layout->addLayout(texts, 1);
    if (row.current)
        layout->addWidget(SidebarParts::glyphLabel(QStringLiteral("check"), 16, accent, frame));
    else if (!row.trailingGlyph.isEmpty())
        layout->addWidget(SidebarParts::glyphLabel(row.trailingGlyph, 14, &ThemeColors::textMuted, frame));
    if (row.selectable) {
        // Copied because `row` is the caller's reference and may be gone by the time of the click.
        const QString value = row.value;
        connect(frame, &ClickableFrame::clicked, this, [this, value] { choose(value); });
    } else {
        frame->setCursor(Qt::ArrowCursor);
    }
    m_layout->addWidget(frame);
    m_rows.append(row);
}

void SwitcherMenu::popupAt(const QPoint& globalPos) {
    // The room to the right of where it opens, on the screen or in the window it opens from,
    // whichever is wider.
    int room = 0;
    // screenAt() gives null for a point on no screen; the room then stays 0 unless the owner's
    // window offers more.
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos))
        room = screen->availableGeometry().right() - globalPos.x();
    if (const QWidget* owner = parentWidget())
        room = std::max(room,
                        owner->window()->mapToGlobal(owner->window()->rect().topRight()).x() - globalPos.x());
    // Opened at x = 1000 on a screen whose right edge is 1919, the room is 919 and the limit 911.
    // With a room of 200 the limit would be 192, so the minimum of 260 wins and the menu may reach
    // past the edge.
    setMaximumWidth(std::max(minimumWidth(), room - kEdgeGap));
    adjustSize();
    move(globalPos);
    show();
}

// The menu is hidden first so that it is off the screen while receivers of chosen() run, for
// instance to open a dialog. close() comes last because it triggers the deletion.
void SwitcherMenu::choose(const QString& value) {
    hide();
    emit chosen(value);
    close();
}

// Gives the values in the order the rows were added, including rows that cannot be selected;
// headings and dividers have none.
QStringList SwitcherMenu::values() const {
    QStringList values;
    for (const Row& row : m_rows)
        values.append(row.value);
    return values;
}

bool SwitcherMenu::isHeadingShown(const QString& text) const {
    return m_headings.contains(text);
}
