/*
 * Builds the pieces that sidebar columns share and keeps two lookups, entry buttons by key and
 * other widgets by name. A rebuild calls beginRebuild first, then makes its pieces with the
 * helpers, several of which register what they create, and ends with setColumn, which stacks the
 * pieces and applies the highlight. Clicks wired here only emit a signal; the sidebar changes
 * nothing by itself.
 */
#include "app/widgets/shell/NavigationSidebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace SidebarParts;

NavigationSidebar::NavigationSidebar(bool clipContent, const QString& initialKey, QWidget* parent)
    : AnimatedSidebarFrame(clipContent, parent)
    , m_activeKey(initialKey) {}

void NavigationSidebar::setActiveKey(const QString& key) {
    m_activeKey = key;
    refreshActive();
}

// Tells each live button whether its key matches, so the old highlight goes off in the same pass
// that turns the new one on. A key without a button leaves nothing highlighted, and buttons
// already deleted read as null and are skipped.
void NavigationSidebar::refreshActive() {
    for (const auto& button : std::as_const(m_entries)) {
        if (button)
            button->setActive(button->key() == m_activeKey);
    }
}

// Empties the lookups without deleting a widget. It has to run before the new pieces are made,
// since clearing later would also drop their registrations.
void NavigationSidebar::beginRebuild() {
    m_entries.clear();
    m_parts.clear();
}

// The name serves both as object name and as lookup key; using it twice makes part() return the
// later widget.
void NavigationSidebar::remember(const QString& name, QWidget* widget) {
    widget->setObjectName(name);
    m_parts.insert(name, widget);
}

// Reparents each piece to the new column, which then owns them. Only `block` may be null; the
// others are used unchecked. The entries get the sole stretch factor, so they take the spare
// height and the footer stays at the bottom. The highlight comes last because addEntryButton
// registers buttons without setting it.
void NavigationSidebar::setColumn(QWidget* header, QWidget* block, QWidget* entries, QWidget* footer) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    header->setParent(column);
    layout->addWidget(header);
    layout->addWidget(horizontalRule(ThemedColour::fixed(colors().border), column));
    if (block) {
        block->setParent(column);
        layout->addWidget(block);
    }
    entries->setParent(column);
    layout->addWidget(entries, 1);
    layout->addWidget(horizontalRule(ThemedColour::fixed(colors().border), column));
    footer->setParent(column);
    layout->addWidget(footer);
    setContent(column);
    refreshActive();
}

// Returns the scroll area without a parent, which setColumn supplies later, and sets `rows` to the
// inner list's layout so the caller can go on adding rows.
QWidget* NavigationSidebar::scrollingList(const QMargins& margins, QVBoxLayout*& rows) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The list follows the viewport's width, which suits a list that has no horizontal scroll bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A slim bar, so a list that does not fit keeps its width for the entries.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                       "QScrollBar:vertical { width: 6px; background: transparent; margin: 2px 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(colors().border.name(QColor::HexArgb)));
    auto* list = new QWidget;
    rows = new QVBoxLayout(list);
    rows->setContentsMargins(margins);
    rows->setSpacing(0);
    scroll->setWidget(list);
    return scroll;
}

SidebarEntryButton* NavigationSidebar::addEntryButton(const SidebarEntry& entry, bool collapsed,
                                                      QBoxLayout* layout, QWidget* parent) {
    auto* button = new SidebarEntryButton(entry, colors(), parent);
    button->setCollapsed(collapsed);
    // A second entry with the same key replaces the first in the lookup, and only the later button
    // would then follow the highlight.
    m_entries.insert(entry.key, button);
    layout->addWidget(button);
    return button;
}

ClickableFrame* NavigationSidebar::expandButton(const QString& initials, int size, int pixelSize,
                                                const QColor& fill, const QString& tooltip, bool canToggle,
                                                QWidget* parent) {
    auto* button = new ClickableFrame(parent);
    button->setFixedSize(size, size);
    button->setToolTip(tooltip);
    auto* tile = new InitialsTile(initials, size, pixelSize, false, ThemedColour::fixed(fill),
                                  ThemedColour::fixed(Qt::white), button);
    tile->setMarker(true);
    // The tile covers the button, so mouse events must pass through it for the frame to report a
    // click.
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(button, &ClickableFrame::clicked, this, [this, canToggle] {
        // `canToggle` is fixed when the button is built. When false the square still shows but a
        // click does nothing, whereas addCollapseButton then adds no button at all.
        if (canToggle)
            emit toggleCollapseRequested();
    });
    remember(QStringLiteral("header"), button);
    return button;
}

void NavigationSidebar::addCollapseButton(const QString& tooltip, bool canToggle, QHBoxLayout* row,
                                          QWidget* parent) {
    // No "collapse" part is registered in this case, so after a rebuild part() returns null for
    // it.
    if (!canToggle)
        return;
    auto* collapse =
        iconButton(QStringLiteral("chevron_left"), 18, ThemedColour::fixed(colors().muted), tooltip, parent);
    collapse->setFixedSize(24, 24); // compact, so the title keeps its room
    connect(collapse, &QToolButton::clicked, this, &NavigationSidebar::toggleCollapseRequested);
    remember(QStringLiteral("collapse"), collapse);
    row->addWidget(collapse);
}

QToolButton* NavigationSidebar::commandButton(const QString& glyph, int size, const QString& tooltip,
                                              const QString& name, ShellCommand::Kind kind, QWidget* parent) {
    auto* button = iconButton(glyph, size, ThemedColour::fixed(colors().muted), tooltip, parent);
    // `kind` is captured by value because the click comes long after this call has returned.
    connect(button, &QToolButton::clicked, this,
            [this, kind] { emit commandRequested(ShellCommand::of(kind)); });
    remember(name, button);
    return button;
}

// The panel offers two separate commands: the link asks for the tenants directory whatever the
// caller passes, while the row asks for `rowKind`.
QWidget* NavigationSidebar::tenantPanel(const QString& title, qreal titleSize, const QString& rowName,
                                        ShellCommand::Kind rowKind, const QString& rowTooltip,
                                        QWidget* parent) {
    const SidebarColors& c = colors();
    auto* panel = new QWidget(parent);
    // The style sheet selects by this name, so the border and rounding stay on the panel and do
    // not repeat on the labels and buttons inside it.
    panel->setObjectName(QStringLiteral("tenantPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    // HexArgb keeps the alpha of both colours; the plain name() would drop it.
    panel->setStyleSheet(
        QStringLiteral("#tenantPanel { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(c.panel.name(QColor::HexArgb), c.border.name(QColor::HexArgb)));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(8, 8, 6, 6);
    layout->setSpacing(4);
    auto* labels = new QHBoxLayout;
    labels->setSpacing(4);
    QLabel* label = sectionLabel(QStringLiteral("TENANT CONTEXT"), 9, ThemedColour::fixed(c.muted), panel);
    QFont tight = label->font();
    tight.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    label->setFont(tight);
    // With no minimum and an ignored size hint the label gives up its width first, so a narrow
    // column shortens the label and not the link beside it.
    label->setMinimumWidth(0);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    labels->addWidget(label, 1);
    auto* link = new QToolButton(panel);
    link->setText(QStringLiteral("Switch School"));
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; font-size: 10.5px; font-weight: 700; padding: 0;"
                       " margin: 0; border: none; background: transparent; }")
            .arg(c.accentInk.name()));
    connect(link, &QToolButton::clicked, this,
            [this] { emit commandRequested(ShellCommand::of(ShellCommand::Kind::TenantsDirectory)); });
    remember(QStringLiteral("switchSchool"), link);
    labels->addWidget(link);
    layout->addLayout(labels);

    auto* row = new ClickableFrame(panel);
    row->setFixedHeight(26);
    row->setToolTip(rowTooltip);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(2, 0, 0, 0);
    rowLayout->setSpacing(6);
    rowLayout->addWidget(glyphLabel(QStringLiteral("apartment"), 15, ThemedColour::fixed(c.accent), row));
    // The stretch gives the title all the spare width, which keeps the arrow at the right edge; a
    // long title is elided.
    rowLayout->addWidget(elidedLabel(title, titleSize, QFont::DemiBold, ThemedColour::fixed(c.text), row), 1);
    rowLayout->addWidget(
        glyphLabel(QStringLiteral("arrow_drop_down"), 16, ThemedColour::fixed(c.muted), row));
    connect(row, &ClickableFrame::clicked, this,
            [this, rowKind] { emit commandRequested(ShellCommand::of(rowKind)); });
    remember(rowName, row);
    layout->addWidget(row);
    return panel;
}
