/*
 * Builds the platform view's navigation column from one set of inputs. setInputs() drops a set
 * equal to the last one; otherwise it stores the set and has rebuild() make header, entry list and
 * footer anew, so widgets are not patched in place. The builders read m_inputs and colors(), which
 * have to be set before they run, and each has a narrow and a wide form chosen by isCollapsed.
 * Clicks on entries leave the column as commandRequested signals, to be carried out elsewhere.
 */
#include "app/widgets/shell/SuperAdminSidebar.h"

#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace SidebarParts;

namespace {
const QColor kSuperAdminGreen = QColor::fromRgba(0xFF059669);

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a badge is added. None ends in an invalid QColor.
QColor badgeColor(SidebarBadge badge) {
    switch (badge) {
    case SidebarBadge::PendingApplications:
        return kSuperAdminGreen;
    case SidebarBadge::SupportTickets:
        return QColor::fromRgba(0xFF4F46E5);
    case SidebarBadge::ContactInquiries:
        return QColor::fromRgba(0xFFF43F5E);
    case SidebarBadge::None:
        break;
    }
    return {};
}

} // namespace

const QColor& SuperAdminSidebar::accent() {
    static const QColor indigo = QColor::fromRgba(0xFF4F46E5);
    return indigo;
}

SuperAdminSidebar::SuperAdminSidebar(const PlatformSidebarInputs& inputs, QWidget* parent)
    : NavigationSidebar(false, QStringLiteral("overview"), parent) {
    setObjectName(QStringLiteral("SuperAdminSidebar"));
    setInputs(inputs);
}

// Without m_built the constructor's call would do nothing for default inputs, since m_inputs
// starts out equal to them, and the column would stay empty.
void SuperAdminSidebar::setInputs(const PlatformSidebarInputs& inputs) {
    if (m_built && inputs == m_inputs)
        return;
    m_inputs = inputs;
    rebuild();
}

void SuperAdminSidebar::rebuild() {
    m_built = true;
    beginRebuild();
    // buildEntries() appends titles only while expanded, so the list is emptied first: a collapsed
    // column reports none, and titles do not pile up over rebuilds.
    m_categoryTitles.clear();
    setColors(SidebarColors::forAccent(accent()));
    setTargetWidth(m_inputs.isCollapsed ? PlatformSidebarModel::kCollapsedWidth
                                        : PlatformSidebarModel::kExpandedWidth);
    // C++ leaves open the order in which the three builders run, so none may rely on what another
    // has done. They need the colours set above and m_inputs.
    setColumn(buildHeader(), nullptr, buildEntries(), buildFooter());
}

QWidget* SuperAdminSidebar::buildHeader() {
    const SidebarColors& c = colors();
    auto* header = new QWidget;
    header->setFixedHeight(64);
    auto* row = new QHBoxLayout(header);
    if (m_inputs.isCollapsed) {
        row->setContentsMargins(10, 0, 10, 0);
        ClickableFrame* button = expandButton(QString(), 38, 12, accent(), QStringLiteral("Expand Sidebar"),
                                              m_inputs.canToggleCollapse, header);
        auto* shield = glyphLabel(QStringLiteral("shield"), 20, ThemedColour::fixed(Qt::white), button);
        // Centres the 20 px shield in the 38 px button: (38 - 20) / 2 = 9. The expanded tile of 36
        // px gives 8 in the same way.
        shield->move(9, 9);
        // Mouse events over the shield go straight to the button beneath it, so the whole face
        // acts as one target.
        shield->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(button, 0, Qt::AlignCenter);
        return header;
    }
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(10);
    auto* tile = new InitialsTile(QString(), 36, 12, false, ThemedColour::fixed(accent()),
                                  ThemedColour::fixed(Qt::white), header);
    auto* shield = glyphLabel(QStringLiteral("shield"), 20, ThemedColour::fixed(Qt::white), tile);
    shield->move(8, 8);
    row->addWidget(tile);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addStretch(1);
    text->addWidget(
        elidedLabel(QStringLiteral("Vantora"), 14, QFont::Bold, ThemedColour::fixed(c.text), header));
    text->addWidget(elidedLabel(QStringLiteral("Platform Administration"), 10.5, QFont::Normal,
                                ThemedColour::fixed(c.muted), header));
    text->addStretch(1);
    row->addLayout(text, 1);
    addCollapseButton(QStringLiteral("Collapse Sidebar"), m_inputs.canToggleCollapse, row, header);
    return header;
}

QWidget* SuperAdminSidebar::buildEntries() {
    const SidebarColors& c = colors();
    const bool collapsed = m_inputs.isCollapsed;
    const QString school = PlatformSidebarModel::schoolTitle(m_inputs.sessionTenantName);
    QVBoxLayout* layout = nullptr;
    // scrollingList() hands the list's layout back through its second argument. The widget behind
    // that layout, not the returned scroll area, is the parent of the parts made below.
    QWidget* scroll = scrollingList(QMargins(8, 8, 8, 8), layout);
    QWidget* list = layout->parentWidget();
    const auto openTenants = [this] {
        emit commandRequested(ShellCommand::of(ShellCommand::Kind::TenantsDirectory));
    };

    // Tenant context.
    if (collapsed) {
        // The narrow form names this part switchSchool; the wide one passes tenantRow to
        // tenantPanel() instead. Both carry the TenantsDirectory command, and code that looks a
        // part up has to allow for the form shown.
        auto* swap = new ClickableFrame(list);
        swap->setFixedHeight(38);
        swap->setFill(ThemedColour::fixed(c.panel), ThemedColour::fixed(c.border), 8);
        swap->setToolTip(QStringLiteral("Switch Active School\n(Current: %1)").arg(school));
        auto* row = new QHBoxLayout(swap);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(glyphLabel(QStringLiteral("swap_horiz"), 18, ThemedColour::fixed(accent()), swap), 0,
                       Qt::AlignCenter);
        connect(swap, &ClickableFrame::clicked, this, openTenants);
        remember(QStringLiteral("switchSchool"), swap);
        layout->addWidget(swap);
    } else {
        layout->addWidget(tenantPanel(school, 11.5, QStringLiteral("tenantRow"),
                                      ShellCommand::Kind::TenantsDirectory, QString(), list));
    }
    auto* gap = new QWidget(list);
    gap->setFixedHeight(8);
    layout->addWidget(gap);

    // The way back to the school view.
    auto* back = new ClickableFrame(list);
    // tinted() yields a ground and an ink that belong together: the text and glyphs use the ink
    // made for this ground rather than the plain green, which serves for the border.
    const readableink::Tinted schoolView = readableink::tinted(kSuperAdminGreen, c.background, 26);
    back->setFill(ThemedColour::fixed(schoolView.ground),
                  ThemedColour::fixed(AppTheme::withAlpha(kSuperAdminGreen, 80)), 8);
    back->setFixedHeight(collapsed ? 38 : 36);
    auto* backRow = new QHBoxLayout(back);
    const QColor green = schoolView.ink;
    if (collapsed) {
        backRow->setContentsMargins(0, 0, 0, 0);
        backRow->addWidget(glyphLabel(QStringLiteral("domain"), 18, ThemedColour::fixed(green), back), 0,
                           Qt::AlignCenter);
        back->setToolTip(QStringLiteral("Switch to School ERP Dashboard"));
    } else {
        backRow->setContentsMargins(10, 0, 10, 0);
        backRow->setSpacing(8);
        backRow->addWidget(glyphLabel(QStringLiteral("domain"), 16, ThemedColour::fixed(green), back));
        backRow->addWidget(
            textLabel(QStringLiteral("School Dashboard"), 12, QFont::Bold, ThemedColour::fixed(green), back),
            1);
        backRow->addWidget(glyphLabel(QStringLiteral("arrow_forward"), 14, ThemedColour::fixed(green), back));
    }
    connect(back, &ClickableFrame::clicked, this,
            [this] { emit commandRequested(ShellCommand::of(ShellCommand::Kind::LeavePlatformView)); });
    remember(QStringLiteral("schoolDashboard"), back);
    layout->addWidget(back);
    auto* gap2 = new QWidget(list);
    gap2->setFixedHeight(10);
    layout->addWidget(gap2);

    const QList<PlatformSidebarModel::Category>& categories = PlatformSidebarModel::categories();
    for (int i = 0; i < categories.size(); ++i) {
        const auto& category = categories.at(i);
        if (collapsed) {
            auto* divider = new QWidget(list);
            // 9 px less the margins of 4 above and below leave 1 px for the rule, which stands in
            // for the category title.
            divider->setFixedHeight(9);
            auto* dl = new QVBoxLayout(divider);
            dl->setContentsMargins(6, 4, 6, 4);
            dl->addWidget(horizontalRule(ThemedColour::fixed(c.border), divider));
            layout->addWidget(divider);
        } else {
            const QString title = category.title.toUpper();
            m_categoryTitles << title;
            auto* label = sectionLabel(title, 9.5, ThemedColour::fixed(c.muted), list);
            label->setContentsMargins(10, 4, 0, 4);
            layout->addWidget(label);
        }
        for (const SidebarEntry& entry : category.entries) {
            SidebarEntryButton* button = addEntryButton(entry, collapsed, layout, list);
            button->setBadge(badgeCount(entry.badge, m_inputs.badges), badgeColor(entry.badge));
            // The lambda keeps its own copy of the entry, so it does not depend on the loop's
            // reference. The highlight is set before the signal, so a slot that runs at once finds
            // the tapped key already in place.
            connect(button, &SidebarEntryButton::clicked, this, [this, entry] {
                setActiveKey(entry.key);
                emit commandRequested(entry.command);
            });
        }
        if (i + 1 < categories.size()) {
            auto* spacer = new QWidget(list);
            spacer->setFixedHeight(8);
            layout->addWidget(spacer);
        }
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    layout->addStretch(1);
    return scroll;
}

QWidget* SuperAdminSidebar::buildFooter() {
    const SidebarColors& c = colors();
    auto* footer = new QWidget;
    const int size = m_inputs.isCollapsed ? 18 : 17;
    auto* settings = commandButton(QStringLiteral("settings"), size, QStringLiteral("App Settings (Ctrl+,)"),
                                   QStringLiteral("settings"), ShellCommand::Kind::Settings, footer);
    auto* signOut = commandButton(QStringLiteral("logout"), size, QStringLiteral("Sign out"),
                                  QStringLiteral("signOut"), ShellCommand::Kind::SignOut, footer);
    // The narrow footer stops at the two buttons: userInitials and userName are registered in the
    // wide form only.
    if (m_inputs.isCollapsed) {
        auto* column = new QVBoxLayout(footer);
        column->setContentsMargins(10, 10, 10, 10);
        column->setSpacing(4);
        column->addWidget(settings, 0, Qt::AlignCenter);
        column->addWidget(signOut, 0, Qt::AlignCenter);
        return footer;
    }
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    const readableink::Tinted initials = readableink::tinted(accent(), c.background, 36);
    auto* avatar =
        new InitialsTile(SchoolSidebarModel::userInitials(m_inputs.user), 32, 11, true,
                         ThemedColour::fixed(initials.ground), ThemedColour::fixed(initials.ink), footer);
    remember(QStringLiteral("userInitials"), avatar);
    row->addWidget(avatar);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* name = elidedLabel(PlatformSidebarModel::userName(m_inputs.user), 12, QFont::DemiBold,
                             ThemedColour::fixed(c.text), footer);
    remember(QStringLiteral("userName"), name);
    text->addWidget(name);
    const readableink::Tinted role = readableink::tinted(accent(), c.background, 30);
    auto* pill =
        textLabel(QStringLiteral("Super Admin"), 9, QFont::Bold, ThemedColour::fixed(role.ink), footer);
    pill->setObjectName(QStringLiteral("rolePill"));
    // The rule is added to the style sheet already on the label, as a fresh one would replace it.
    // name() writes #rrggbb without alpha, so the pill uses the ground worked out against the
    // column's background, not a translucent accent.
    pill->setStyleSheet(
        pill->styleSheet() +
        QStringLiteral("background: %1; border-radius: 6px; padding: 1px 6px;").arg(role.ground.name()));
    text->addWidget(pill, 0, Qt::AlignLeft);
    row->addLayout(text, 1);
    row->addWidget(settings);
    row->addWidget(signOut);
    return footer;
}
