/*
 * Builds the school navigation column from one set of inputs and turns clicks into shell commands.
 * New inputs are stored and the whole column is rebuilt from them, so the builders read the stored
 * inputs and current colours instead of patching existing widgets. A click on an entry goes
 * through tap(), which asks the sidebar model for the command, moves the highlight if allowed and
 * emits the command. The fold state of the platform section lives outside the inputs and therefore
 * survives each rebuild.
 */
#include "app/widgets/shell/SchoolErpSidebar.h"

#include "ui/theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace SidebarParts;

namespace {
// The values are in 0xAARRGGBB order; the leading FF makes each colour opaque.
const QColor kInitialsFill = QColor::fromRgba(0xFF1E3A8A);
const QColor kApplicationsBadge = QColor::fromRgba(0xFF059669);
const QColor kPlatformIndigo = QColor::fromRgba(0xFF4F46E5);

// The widget has a fixed height only; its width is left to the layout that receives it.
QWidget* spacerWidget(int height, QWidget* parent) {
    auto* spacer = new QWidget(parent);
    spacer->setFixedHeight(height);
    return spacer;
}
} // namespace

SchoolErpSidebar::SchoolErpSidebar(const SchoolSidebarInputs& inputs, QWidget* parent)
    : NavigationSidebar(true, QStringLiteral("dashboard"), parent) {
    setObjectName(QStringLiteral("SchoolErpSidebar"));
    setInputs(inputs);
}

// Cheap to call repeatedly, since equal inputs leave the existing widgets alone.
void SchoolErpSidebar::setInputs(const SchoolSidebarInputs& inputs) {
    // Default inputs equal the initial m_inputs, so without m_built a sidebar constructed with no
    // arguments would return here and stay empty.
    if (m_built && inputs == m_inputs)
        return;
    // Must be stored before rebuild(), because the builders and tap() read m_inputs and take no
    // inputs as arguments.
    m_inputs = inputs;
    rebuild();
}

void SchoolErpSidebar::syncWithRoute(const QString& route) {
    // The current key goes in along with the route so that the model can hand it back when the
    // route names no entry; the comparison below then skips the update.
    const QString key = SchoolSidebarModel::activeKeyForRoute(route, activeKey());
    if (key != activeKey())
        setActiveKey(key);
}

// Reads the keys from the buttons that exist, not from the model. Platform entries that are folded
// away have no button and are missing from the result, while locked entries are included. Without
// a content widget the list is empty.
QStringList SchoolErpSidebar::visibleEntryKeys() const {
    QStringList keys;
    if (!content())
        return keys;
    for (SidebarEntryButton* button : content()->findChildren<SidebarEntryButton*>())
        keys << button->key();
    return keys;
}

// Locked entries arrive here as well: the model answers them with a Denied command, which is still
// emitted so that the shell can show the reason.
void SchoolErpSidebar::tap(const SidebarEntry& entry) {
    const ShellCommand command = SchoolSidebarModel::tapCommand(entry, m_inputs.user);
    // The highlight moves only for a permitted entry that has `marks` set. It is set before the
    // signal, so a directly connected slot already sees the new activeKey().
    if (command.kind != ShellCommand::Kind::Denied && entry.marks)
        setActiveKey(entry.key);
    emit commandRequested(command);
}

// Also called directly when only the platform section's fold state changed, which setInputs()
// would not notice.
void SchoolErpSidebar::rebuild() {
    m_built = true;
    beginRebuild();
    // Colours have to be set before the column is built, because each builder reads colors() and
    // fixes the values into its widgets.
    setColors(SidebarColors::forAccent(AppTheme::current().primary));
    setTargetWidth(m_inputs.isCollapsed ? SchoolSidebarModel::kCollapsedWidth
                                        : SchoolSidebarModel::kExpandedWidth);
    // C++ does not fix the order in which these arguments are evaluated, so no builder may rely on
    // another having run first. When collapsed, the context block is passed as null.
    setColumn(buildHeader(), m_inputs.isCollapsed ? nullptr : buildContext(), buildEntries(), buildFooter());
}

// Returns a widget without a parent, which rebuild() hands to setColumn(). The collapsed form has
// only the expand button, while the full form has the tile, the school switcher and the collapse
// button.
QWidget* SchoolErpSidebar::buildHeader() {
    const SidebarColors& c = colors();
    const QString title = SchoolSidebarModel::schoolTitle(m_inputs.schoolName);
    // Taken from the resolved title and not from the raw school name, so the initials always
    // belong to the title shown beside them.
    const QString initials = SchoolSidebarModel::schoolInitials(title);
    auto* header = new QWidget;
    header->setFixedHeight(64);
    auto* row = new QHBoxLayout(header);

    if (m_inputs.isCollapsed) {
        row->setContentsMargins(10, 0, 10, 0);
        // The initials double as the expand button here, so in this form a click on them does not
        // open the school directory.
        row->addWidget(expandButton(initials, 40, 13, kInitialsFill,
                                    QStringLiteral("Expand Navigation (Ctrl+B)"), m_inputs.canToggleCollapse,
                                    header),
                       0, Qt::AlignCenter);
        return header;
    }

    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(10);
    row->addWidget(new InitialsTile(initials, 38, 14, false, ThemedColour::fixed(kInitialsFill),
                                    ThemedColour::fixed(Qt::white), header));
    // Title, arrow and subtitle share one clickable frame, so a click anywhere in the block asks
    // for the tenants directory.
    auto* block = new ClickableFrame(header);
    block->setToolTip(QStringLiteral("Switch school"));
    auto* text = new QVBoxLayout(block);
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(2);
    text->addStretch(1);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(2);
    // The stretch of 1 gives the title the spare width, so a long name is elided while the arrow
    // keeps its place.
    titleRow->addWidget(elidedLabel(title, 13, QFont::Bold, ThemedColour::fixed(c.text), block), 1);
    titleRow->addWidget(
        glyphLabel(QStringLiteral("arrow_drop_down"), 16, ThemedColour::fixed(c.muted), block));
    text->addLayout(titleRow);
    text->addWidget(elidedLabel(QStringLiteral("Official Portal · Click to switch"), 10, QFont::Normal,
                                ThemedColour::fixed(c.muted), block));
    text->addStretch(1);
    connect(block, &ClickableFrame::clicked, this,
            [this] { emit commandRequested(ShellCommand::of(ShellCommand::Kind::TenantsDirectory)); });
    remember(QStringLiteral("header"), block);
    row->addWidget(block, 1);
    addCollapseButton(QStringLiteral("Collapse Navigation"), m_inputs.canToggleCollapse, row, header);
    return header;
}

// Runs only for the expanded sidebar, so it needs no collapsed variant. Campus and quick find are
// always built, and the platform button is put above them for a super administrator.
QWidget* SchoolErpSidebar::buildContext() {
    const SidebarColors& c = colors();
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(8, 10, 8, 4);
    layout->setSpacing(8);
    // The user is optional: the first test keeps the dereference valid, and an absent user counts
    // as an ordinary one.
    const bool superAdmin = m_inputs.user && m_inputs.user->isSuperAdmin;

    if (superAdmin) {
        auto* platform = new ClickableFrame(block);
        platform->setFill(ThemedColour::fixed(AppTheme::withAlpha(kPlatformIndigo, 24)),
                          ThemedColour::fixed(AppTheme::withAlpha(kPlatformIndigo, 70)), 8);
        platform->setFixedHeight(34);
        auto* row = new QHBoxLayout(platform);
        row->setContentsMargins(8, 0, 8, 0);
        row->setSpacing(5);
        // lighter(150) raises the brightness to 150 percent, so the indigo icon and text stand out
        // from a dark background.
        const QColor ink = c.dark ? kPlatformIndigo.lighter(150) : kPlatformIndigo;
        row->addWidget(glyphLabel(QStringLiteral("arrow_back"), 15, ThemedColour::fixed(ink), platform));
        row->addWidget(elidedLabel(QStringLiteral("Main Menu (Platform Admin)"), 10.5, QFont::Bold,
                                   ThemedColour::fixed(ink), platform),
                       1);
        row->addWidget(glyphLabel(QStringLiteral("shield"), 15, ThemedColour::fixed(ink), platform));
        connect(platform, &ClickableFrame::clicked, this,
                [this] { emit commandRequested(ShellCommand::of(ShellCommand::Kind::EnterPlatformView)); });
        remember(QStringLiteral("platformMenu"), platform);
        layout->addWidget(platform);
    }

    layout->addWidget(tenantPanel(SchoolSidebarModel::campusTitle(m_inputs.campusName), 12,
                                  QStringLiteral("campus"), ShellCommand::Kind::CampusPicker,
                                  QStringLiteral("Select campus / branch"), block));

    auto* find = new ClickableFrame(block);
    find->setFill(ThemedColour::fixed(c.panel), ThemedColour::fixed(c.border), 8);
    find->setFixedHeight(34);
    auto* findRow = new QHBoxLayout(find);
    findRow->setContentsMargins(10, 0, 8, 0);
    findRow->setSpacing(8);
    findRow->addWidget(glyphLabel(QStringLiteral("search"), 16, ThemedColour::fixed(c.muted), find));
    findRow->addWidget(textLabel(QStringLiteral("Quick find option..."), 12, QFont::Normal,
                                 ThemedColour::fixed(c.muted), find),
                       1);
    findRow->addWidget(
        keyCap(QStringLiteral("Ctrl+K"), ThemedColour::fixed(c.muted), ThemedColour::fixed(c.border), find));
    // Quick find is only requested here, as a command like the others; this class does not open
    // the dialog itself.
    connect(find, &ClickableFrame::clicked, this,
            [this] { emit commandRequested(ShellCommand::of(ShellCommand::Kind::QuickFind)); });
    remember(QStringLiteral("quickFind"), find);
    layout->addWidget(find);
    return block;
}

// Used for every module entry, so lock state, badge and click handling are the same in each
// section.
void SchoolErpSidebar::addEntry(const SidebarEntry& entry, QBoxLayout* layout, QWidget* parent) {
    SidebarEntryButton* button = addEntryButton(entry, m_inputs.isCollapsed, layout, parent);
    // This only changes how the button looks. The click stays connected, and tap() decides again
    // with the user held at that moment.
    button->setLocked(SchoolSidebarModel::isLocked(entry, m_inputs.user));
    button->setBadge(badgeCount(entry.badge, m_inputs.badges), kApplicationsBadge);
    // The entry is captured by value because the reference may point to a temporary, as with
    // dashboardEntry(), which could be gone by the time of the click.
    connect(button, &SidebarEntryButton::clicked, this, [this, entry] { tap(entry); });
}

// Order from the top: dashboard, the platform section for super administrators, academic entries,
// core entries. All of them sit in one scrolling list.
QWidget* SchoolErpSidebar::buildEntries() {
    const SidebarColors& c = colors();
    QVBoxLayout* layout = nullptr;
    // scrollingList() sets `layout` through its argument, so the list widget can be fetched only
    // after this call.
    QWidget* scroll = scrollingList(QMargins(8, 4, 8, 4), layout);
    QWidget* list = layout->parentWidget();
    const bool collapsed = m_inputs.isCollapsed;
    // Adds a gap and a title, or nothing when collapsed, so the narrow column is an unbroken run
    // of entries.
    const auto section = [&](const QString& title) {
        if (collapsed)
            return;
        layout->addWidget(spacerWidget(10, list));
        auto* label = sectionLabel(title, 9, ThemedColour::fixed(c.muted), list);
        label->setContentsMargins(10, 0, 0, 4);
        layout->addWidget(label);
    };

    addEntry(SchoolSidebarModel::dashboardEntry(), layout, list);
    if (m_inputs.user && m_inputs.user->isSuperAdmin) {
        if (!collapsed) {
            auto* header = new ClickableFrame(list);
            header->setFixedHeight(30);
            auto* row = new QHBoxLayout(header);
            row->setContentsMargins(10, 6, 6, 0);
            row->addWidget(
                sectionLabel(QStringLiteral("PLATFORM ADMIN"), 9, ThemedColour::fixed(c.muted), header), 1);
            row->addWidget(glyphLabel(m_platformSectionExpanded ? QStringLiteral("keyboard_arrow_up")
                                                                : QStringLiteral("keyboard_arrow_down"),
                                      16, ThemedColour::fixed(c.muted), header));
            // The flag is flipped before the rebuild, which reads it for both the arrow and the
            // entries. setInputs() would not do here, because the inputs are unchanged and it
            // would return early.
            connect(header, &ClickableFrame::clicked, this, [this] {
                m_platformSectionExpanded = !m_platformSectionExpanded;
                rebuild();
            });
            remember(QStringLiteral("platformSection"), header);
            layout->addWidget(header);
        }
        // A collapsed sidebar has no section header to unfold, so it shows the platform entries
        // whatever the flag says.
        if (collapsed || m_platformSectionExpanded) {
            for (const SidebarEntry& entry : SchoolSidebarModel::platformEntries())
                addEntry(entry, layout, list);
        }
    }
    section(QStringLiteral("ACADEMIC OPERATIONS"));
    for (const SidebarEntry& entry : SchoolSidebarModel::academicEntries())
        addEntry(entry, layout, list);
    section(QStringLiteral("CORE MODULES"));
    for (const SidebarEntry& entry : SchoolSidebarModel::coreEntries())
        addEntry(entry, layout, list);
    // Takes up the leftover height, so that a short list stays at the top instead of spreading
    // out.
    layout->addStretch(1);
    return scroll;
}

// Works without a user as well: the model supplies name and initials for an absent user, and the
// email is empty. The settings and sign-out buttons exist only in the expanded form.
QWidget* SchoolErpSidebar::buildFooter() {
    const SidebarColors& c = colors();
    const QString name = SchoolSidebarModel::userName(m_inputs.user);
    const QString email = m_inputs.user ? m_inputs.user->email : QString();
    const QString initials = SchoolSidebarModel::userInitials(m_inputs.user);
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    if (m_inputs.isCollapsed) {
        row->setContentsMargins(8, 10, 8, 10);
        auto* avatar = new InitialsTile(initials, 34, 11, true, ThemedColour::fixed(kInitialsFill),
                                        ThemedColour::fixed(Qt::white), footer);
        // The collapsed avatar has no text beside it, so name and email go on two lines of the
        // tooltip.
        avatar->setToolTip(name + QLatin1Char('\n') + email);
        row->addWidget(avatar, 0, Qt::AlignCenter);
        return footer;
    }
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(8);
    row->addWidget(new InitialsTile(initials, 32, 11, true, ThemedColour::fixed(kInitialsFill),
                                    ThemedColour::fixed(Qt::white), footer));
    auto* text = new QVBoxLayout;
    text->setSpacing(0);
    text->addWidget(elidedLabel(name, 12, QFont::DemiBold, ThemedColour::fixed(c.text), footer));
    text->addWidget(elidedLabel(email, 10, QFont::Normal, ThemedColour::fixed(c.muted), footer));
    // The stretch lets name and email use the free width and pushes the two buttons to the right
    // edge.
    row->addLayout(text, 1);
    auto* settings = commandButton(QStringLiteral("settings"), 17, QStringLiteral("Settings"),
                                   QStringLiteral("settings"), ShellCommand::Kind::Settings, footer);
    auto* signOut = commandButton(QStringLiteral("logout"), 17, QStringLiteral("Sign out"),
                                  QStringLiteral("signOut"), ShellCommand::Kind::SignOut, footer);
    row->addWidget(settings);
    row->addWidget(signOut);
    return footer;
}
