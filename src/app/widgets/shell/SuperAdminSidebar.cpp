#include "app/widgets/shell/SuperAdminSidebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace SidebarParts;

namespace {
const QColor kGreen = QColor::fromRgba(0xFF059669);

QColor badgeColor(SidebarBadge badge) {
    switch (badge) {
    case SidebarBadge::PendingApplications:
        return kGreen;
    case SidebarBadge::SupportTickets:
        return QColor::fromRgba(0xFF4F46E5);
    case SidebarBadge::ContactInquiries:
        return QColor::fromRgba(0xFFF43F5E);
    case SidebarBadge::None:
        break;
    }
    return {};
}

QColor tint(const QColor& color, int alpha) {
    QColor c = color;
    c.setAlpha(alpha);
    return c;
}
} // namespace

const QColor& SuperAdminSidebar::accent() {
    static const QColor indigo = QColor::fromRgba(0xFF4F46E5);
    return indigo;
}

SuperAdminSidebar::SuperAdminSidebar(QWidget* parent)
    : AnimatedSidebarFrame(false, parent) {
    setObjectName(QStringLiteral("SuperAdminSidebar"));
    setInputs({});
}

void SuperAdminSidebar::setInputs(const PlatformSidebarInputs& inputs) {
    if (m_built && inputs == m_inputs)
        return;
    m_inputs = inputs;
    rebuild();
}

SidebarEntryButton* SuperAdminSidebar::entryButton(const QString& key) const {
    return m_entries.value(key);
}

QStringList SuperAdminSidebar::categoryTitles() const {
    return m_categoryTitles;
}

QWidget* SuperAdminSidebar::part(const QString& name) const {
    return m_parts.value(name);
}

void SuperAdminSidebar::remember(const QString& name, QWidget* widget) {
    widget->setObjectName(name);
    m_parts.insert(name, widget);
}

void SuperAdminSidebar::refreshActive() {
    for (const auto& button : std::as_const(m_entries)) {
        if (button)
            button->setActive(button->key() == m_activeKey);
    }
}

void SuperAdminSidebar::rebuild() {
    m_built = true;
    m_entries.clear();
    m_parts.clear();
    m_categoryTitles.clear();
    setColors(SidebarColors::forAccent(accent()));
    setTargetWidth(m_inputs.isCollapsed ? PlatformSidebarModel::kCollapsedWidth
                                        : PlatformSidebarModel::kExpandedWidth);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader(column));
    layout->addWidget(horizontalRule(colors().border, column));
    layout->addWidget(buildEntries(column), 1);
    layout->addWidget(horizontalRule(colors().border, column));
    layout->addWidget(buildFooter(column));
    setContent(column);
    refreshActive();
}

QWidget* SuperAdminSidebar::buildHeader(QWidget* parent) {
    const SidebarColors& c = colors();
    auto* header = new QWidget(parent);
    header->setFixedHeight(64);
    auto* row = new QHBoxLayout(header);
    if (m_inputs.isCollapsed) {
        row->setContentsMargins(10, 0, 10, 0);
        auto* button = new ClickableFrame(header);
        button->setFixedSize(38, 38);
        button->setToolTip(QStringLiteral("Expand Sidebar"));
        auto* tile = new InitialsTile(QString(), 38, 12, false, accent(), Qt::white, button);
        tile->setMarker(true);
        tile->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* shield = glyphLabel(QStringLiteral("shield"), 20, Qt::white, button);
        shield->move(9, 9);
        shield->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(button, &ClickableFrame::clicked, this, [this] {
            if (m_inputs.canToggleCollapse)
                emit toggleCollapseRequested();
        });
        remember(QStringLiteral("header"), button);
        row->addWidget(button, 0, Qt::AlignCenter);
        return header;
    }
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(10);
    auto* tile = new InitialsTile(QString(), 36, 12, false, accent(), Qt::white, header);
    auto* shield = glyphLabel(QStringLiteral("shield"), 20, Qt::white, tile);
    shield->move(8, 8);
    row->addWidget(tile);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addStretch(1);
    text->addWidget(elidedLabel(QStringLiteral("Vantora"), 14, QFont::Bold, c.text, header));
    text->addWidget(
        elidedLabel(QStringLiteral("Platform Administration"), 10.5, QFont::Normal, c.muted, header));
    text->addStretch(1);
    row->addLayout(text, 1);
    if (m_inputs.canToggleCollapse) {
        auto* collapse = iconButton(QStringLiteral("chevron_left"), 18, c.muted,
                                    QStringLiteral("Collapse Sidebar"), header);
        connect(collapse, &QToolButton::clicked, this, &SuperAdminSidebar::toggleCollapseRequested);
        remember(QStringLiteral("collapse"), collapse);
        row->addWidget(collapse);
    }
    return header;
}

QWidget* SuperAdminSidebar::buildEntries(QWidget* parent) {
    const SidebarColors& c = colors();
    const bool collapsed = m_inputs.isCollapsed;
    const QString school = PlatformSidebarModel::schoolTitle(m_inputs.sessionTenantName);
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* list = new QWidget;
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(0);
    const auto openTenants = [this] {
        emit commandRequested(ShellCommand::of(ShellCommand::Kind::TenantsDirectory));
    };

    // Tenant context.
    if (collapsed) {
        auto* swap = new ClickableFrame(list);
        swap->setFixedHeight(38);
        swap->setFill(c.panel, c.border, 8);
        swap->setToolTip(QStringLiteral("Switch Active School\n(Current: %1)").arg(school));
        auto* row = new QHBoxLayout(swap);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(glyphLabel(QStringLiteral("swap_horiz"), 18, accent(), swap), 0, Qt::AlignCenter);
        connect(swap, &ClickableFrame::clicked, this, openTenants);
        remember(QStringLiteral("switchSchool"), swap);
        layout->addWidget(swap);
    } else {
        auto* panel = new QWidget(list);
        panel->setObjectName(QStringLiteral("tenantPanel"));
        panel->setAttribute(Qt::WA_StyledBackground);
        panel->setStyleSheet(
            QStringLiteral("#tenantPanel { background: %1; border: 1px solid %2; border-radius: 10px; }")
                .arg(c.panel.name(QColor::HexArgb), c.border.name(QColor::HexArgb)));
        auto* panelLayout = new QVBoxLayout(panel);
        panelLayout->setContentsMargins(10, 8, 8, 6);
        panelLayout->setSpacing(4);
        auto* labels = new QHBoxLayout;
        labels->addWidget(sectionLabel(QStringLiteral("TENANT CONTEXT"), 9, c.muted, panel), 1);
        auto* link = new QToolButton(panel);
        link->setText(QStringLiteral("Switch School"));
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; font-size: 10.5px; font-weight: 700; padding: 0 2px; }")
                .arg(accent().name()));
        connect(link, &QToolButton::clicked, this, openTenants);
        remember(QStringLiteral("switchSchool"), link);
        labels->addWidget(link);
        panelLayout->addLayout(labels);
        auto* tenantRow = new ClickableFrame(panel);
        tenantRow->setFixedHeight(26);
        auto* row = new QHBoxLayout(tenantRow);
        row->setContentsMargins(2, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(glyphLabel(QStringLiteral("apartment"), 15, accent(), tenantRow));
        row->addWidget(elidedLabel(school, 11.5, QFont::DemiBold, c.text, tenantRow), 1);
        row->addWidget(glyphLabel(QStringLiteral("arrow_drop_down"), 16, c.muted, tenantRow));
        connect(tenantRow, &ClickableFrame::clicked, this, openTenants);
        remember(QStringLiteral("tenantRow"), tenantRow);
        panelLayout->addWidget(tenantRow);
        layout->addWidget(panel);
    }
    auto* gap = new QWidget(list);
    gap->setFixedHeight(8);
    layout->addWidget(gap);

    // The way back to the school view.
    auto* back = new ClickableFrame(list);
    back->setFill(tint(kGreen, 26), tint(kGreen, 80), 8);
    back->setFixedHeight(collapsed ? 38 : 36);
    auto* backRow = new QHBoxLayout(back);
    const QColor green = c.dark ? kGreen.lighter(150) : kGreen;
    if (collapsed) {
        backRow->setContentsMargins(0, 0, 0, 0);
        backRow->addWidget(glyphLabel(QStringLiteral("domain"), 18, green, back), 0, Qt::AlignCenter);
        back->setToolTip(QStringLiteral("Switch to School ERP Dashboard"));
    } else {
        backRow->setContentsMargins(10, 0, 10, 0);
        backRow->setSpacing(8);
        backRow->addWidget(glyphLabel(QStringLiteral("domain"), 16, green, back));
        backRow->addWidget(textLabel(QStringLiteral("School Dashboard"), 12, QFont::Bold, green, back), 1);
        backRow->addWidget(glyphLabel(QStringLiteral("arrow_forward"), 14, green, back));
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
            divider->setFixedHeight(9);
            auto* dl = new QVBoxLayout(divider);
            dl->setContentsMargins(6, 4, 6, 4);
            dl->addWidget(horizontalRule(c.border, divider));
            layout->addWidget(divider);
        } else {
            const QString title = category.title.toUpper();
            m_categoryTitles << title;
            auto* label = sectionLabel(title, 9.5, c.muted, list);
            label->setContentsMargins(10, 4, 0, 4);
            layout->addWidget(label);
        }
        for (const SidebarEntry& entry : category.entries) {
            auto* button = new SidebarEntryButton(entry, c, list);
            button->setCollapsed(collapsed);
            button->setBadge(badgeCount(entry.badge, m_inputs.badges), badgeColor(entry.badge));
            connect(button, &SidebarEntryButton::clicked, this, [this, entry] {
                m_activeKey = entry.key;
                refreshActive();
                emit commandRequested(entry.command);
            });
            m_entries.insert(entry.key, button);
            layout->addWidget(button);
        }
        if (i + 1 < categories.size()) {
            auto* spacer = new QWidget(list);
            spacer->setFixedHeight(8);
            layout->addWidget(spacer);
        }
    }
    layout->addStretch(1);
    scroll->setWidget(list);
    return scroll;
}

QWidget* SuperAdminSidebar::buildFooter(QWidget* parent) {
    const SidebarColors& c = colors();
    auto* footer = new QWidget(parent);
    auto* settings = iconButton(QStringLiteral("settings"), m_inputs.isCollapsed ? 18 : 17, c.muted,
                                QStringLiteral("App Settings (Ctrl+,)"), footer);
    connect(settings, &QToolButton::clicked, this,
            [this] { emit commandRequested(ShellCommand::of(ShellCommand::Kind::Settings)); });
    remember(QStringLiteral("settings"), settings);
    auto* signOut = iconButton(QStringLiteral("logout"), m_inputs.isCollapsed ? 18 : 17, c.muted,
                               QStringLiteral("Sign out"), footer);
    connect(signOut, &QToolButton::clicked, this,
            [this] { emit commandRequested(ShellCommand::of(ShellCommand::Kind::SignOut)); });
    remember(QStringLiteral("signOut"), signOut);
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
    auto* avatar = new InitialsTile(SchoolSidebarModel::userInitials(m_inputs.user), 32, 11, true,
                                    tint(accent(), 36), accent(), footer);
    remember(QStringLiteral("userInitials"), avatar);
    row->addWidget(avatar);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* name =
        elidedLabel(PlatformSidebarModel::userName(m_inputs.user), 12, QFont::DemiBold, c.text, footer);
    remember(QStringLiteral("userName"), name);
    text->addWidget(name);
    auto* pill = textLabel(QStringLiteral("Super Admin"), 9, QFont::Bold, accent(), footer);
    pill->setStyleSheet(pill->styleSheet() +
                        QStringLiteral("background: %1; border-radius: 6px; padding: 1px 6px;")
                            .arg(tint(accent(), 30).name(QColor::HexArgb)));
    text->addWidget(pill, 0, Qt::AlignLeft);
    row->addLayout(text, 1);
    row->addWidget(settings);
    row->addWidget(signOut);
    return footer;
}
