#include "features/dashboard/presentation/PlatformOverviewView.h"

#include "core/navigation/PlatformModeController.h"
#include "features/dashboard/presentation/ActivityCard.h"
#include "features/dashboard/presentation/ActivityColumns.h"
#include "features/dashboard/presentation/PlatformStatCard.h"
#include "features/platform/presentation/PlatformAuditTableModel.h"
#include "features/platform/presentation/PlatformDialogs.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/AspectGridLayout.h"
#include "ui/widgets/ColumnShares.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/FigureValue.h"
#include "ui/widgets/PageHeading.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/TwoLineCellDelegate.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QColor kOverviewGreen(0xFF059669);

// A compact table of a few rows that grows with them instead of scrolling.
QTableView* rowsTable(QStandardItemModel* model, QWidget* parent) {
    auto* table = new QTableView(parent);
    table->setModel(model);
    table->setFrameShape(QFrame::NoFrame);
    table->setShowGrid(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->verticalHeader()->hide();
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setStyleSheet(QStringLiteral("QTableView::item { border-bottom: 1px solid %1; }")
                             .arg(AppTheme::css(AppTheme::current().divider)));
    return table;
}

QWidget* emptyLine(const QString& iconName, QLabel* text, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 8, 0, 8);
    row->addWidget(dialogchrome::iconLabel(iconName, AppTheme::current().textMuted, 20, line));
    text->setParent(line);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    return line;
}
} // namespace

PlatformOverviewView::PlatformOverviewView(QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    column->addWidget(buildHeader());
    column->addWidget(buildStatusBanner());
    column->addWidget(buildStatCards());
    column->addWidget(buildPills());
    column->addWidget(buildActivity());
    column->addStretch();
    DashboardFigures initial;
    initial.lastUpdated = QDateTime::currentDateTime();
    setFigures(initial);
}

QWidget* PlatformOverviewView::buildHeader() {
    const ThemeColors& colors = AppTheme::current();
    auto* header = new PageHeading(QStringLiteral("Platform Overview"), this);
    header->setOverline(QStringLiteral("PLATFORM"));
    QLabel* badge = dialogchrome::textLabel(QStringLiteral("SaaS Multi-Tenant Mode"), header, -2, 700);
    badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 2px 8px;")
                             .arg(AppTheme::css(colors.primary), AppTheme::tint(colors.primary)));
    header->addBadge(badge);

    m_refreshRing = new ProgressRing(16, colors.primary, header);
    m_refreshRing->hide();
    header->addAction(m_refreshRing);
    m_refresh = new QPushButton(header);
    m_refresh->setProperty("variant", "text");
    connect(m_refresh, &QPushButton::clicked, this, &PlatformOverviewView::refreshRequested);
    header->addAction(m_refresh);
    m_schoolDashboard = new QPushButton(QStringLiteral("School Dashboard"), header);
    m_schoolDashboard->setProperty("variant", "filled");
    connect(m_schoolDashboard, &QPushButton::clicked, this,
            [] { PlatformModeController::setPlatformMode(false); });
    header->addAction(m_schoolDashboard);
    return header;
}

QWidget* PlatformOverviewView::buildStatusBanner() {
    auto* banner = new QFrame(this);
    banner->setObjectName(QStringLiteral("platformStatusBanner"));
    banner->setStyleSheet(QStringLiteral("#platformStatusBanner { background: %1; border-radius: 12px; }")
                              .arg(AppTheme::tint(kOverviewGreen)));
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(16, 12, 16, 12);
    m_statusText = dialogchrome::textLabel(QString(), banner, 0, 500);
    m_statusText->setWordWrap(true);
    row->addWidget(m_statusText, 1);
    m_updated = dialogchrome::textLabel(QString(), banner, -1, 500, true);
    row->addWidget(m_updated);
    return banner;
}

QWidget* PlatformOverviewView::buildStatCards() {
    auto* cards = new QWidget(this);
    m_statGrid = new AspectGridLayout({{1100, 4}, {650, 2}}, 1, 2.1, 16, cards);
    m_schoolsCard = new PlatformStatCard(QStringLiteral("SCHOOLS & TENANTS"), QStringLiteral("domain"),
                                         QStringLiteral("Manage →"), cards);
    m_supportCard = new PlatformStatCard(QStringLiteral("SUPPORT DESK"), QStringLiteral("support_agent"),
                                         QStringLiteral("Desk →"), cards);
    m_statGrid->addWidget(m_schoolsCard);
    m_statGrid->addWidget(m_supportCard);
    connect(m_schoolsCard->link(), &QPushButton::clicked, this,
            [this] { PlatformDialogs::showTenantsDirectoryDialog(this); });
    connect(m_supportCard->link(), &QPushButton::clicked, this,
            [this] { PlatformDialogs::showSupportTicketsDialog(this, m_figures.platformOverview); });
    return cards;
}

QWidget* PlatformOverviewView::buildPills() {
    auto* pills = new QWidget(this);
    m_pillGrid = new AspectGridLayout({{1100, 6}, {700, 3}}, 2, 3.2, 12, pills);
    // Icons from the application's font: Debian installs no emoji font by default.
    const QColor ink = AppTheme::current().primary;
    const auto addPill = [this, pills, ink](const QString& glyph, const QString& label, auto open) {
        auto* pill = new QPushButton(AppIcons::icon(glyph, ink), label, pills);
        pill->setIconSize(QSize(18, 18));
        pill->setProperty("variant", "outlined");
        pill->setCursor(Qt::PointingHandCursor);
        // A tile that fills its grid cell, not a button-high strip above an empty band.
        pill->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        connect(pill, &QPushButton::clicked, this, open);
        m_pillGrid->addWidget(pill);
        m_pills.append(pill);
    };
    addPill(QStringLiteral("article"), QStringLiteral("CMS Pages"),
            [this] { PlatformDialogs::showCmsPagesDialog(this); });
    addPill(QStringLiteral("campaign"), QStringLiteral("Announcement"),
            [this] { PlatformDialogs::showAnnouncementDialog(this); });
    addPill(QStringLiteral("bug_report"), QStringLiteral("Error Reports"),
            [this] { PlatformDialogs::showErrorReportDialog(this); });
    addPill(QStringLiteral("history"), QStringLiteral("Audit Logs"),
            [this] { PlatformDialogs::showAuditLogsDialog(this, m_figures.recentAuditLogs); });
    return pills;
}

QWidget* PlatformOverviewView::buildActivity() {
    m_applicationsCard =
        new ActivityCard(QStringLiteral("Recent Applications"), QStringLiteral("View all →"));
    m_applicationRows = new QStandardItemModel(0, 2, this);
    m_applicationRows->setHorizontalHeaderLabels({QStringLiteral("School"), QStringLiteral("Status")});
    QTableView* applications = rowsTable(m_applicationRows, m_applicationsCard);
    m_applicationTable = applications;
    applications->setItemDelegateForColumn(0, new TwoLineCellDelegate(applications));
    applications->setItemDelegateForColumn(1, new dialogchrome::ChipDelegate(applications));
    applications->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    applications->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    applications->verticalHeader()->setDefaultSectionSize(48);
    m_applicationsCard->body()->addWidget(applications);
    connect(m_applicationsCard->link(), &QPushButton::clicked, this,
            [this] { PlatformDialogs::showApplicationsDialog(this, m_figures.recentApplications); });

    m_inquiriesCard =
        new ActivityCard(QStringLiteral("Contact & Sales Inquiries"), QStringLiteral("View all →"));
    m_inquiriesText = new QLabel;
    m_inquiriesCard->body()->addWidget(emptyLine(QStringLiteral("mail"), m_inquiriesText, m_inquiriesCard));
    connect(m_inquiriesCard->link(), &QPushButton::clicked, this,
            [this] { PlatformDialogs::showInquiriesDialog(this, m_figures.platformOverview); });

    m_supportTicketsCard =
        new ActivityCard(QStringLiteral("Recent Support Tickets"), QStringLiteral("View desk →"));
    m_supportTicketsText = new QLabel;
    m_supportTicketsCard->body()->addWidget(
        emptyLine(QStringLiteral("check_circle"), m_supportTicketsText, m_supportTicketsCard));
    connect(m_supportTicketsCard->link(), &QPushButton::clicked, this,
            [this] { PlatformDialogs::showSupportTicketsDialog(this, m_figures.platformOverview); });

    m_auditCard = new ActivityCard(QStringLiteral("Recent Platform Actions (Audit)"),
                                   QStringLiteral("Full audit log →"));
    m_auditRows = new QStandardItemModel(0, 3, this);
    m_auditRows->setHorizontalHeaderLabels(
        {QStringLiteral("Action"), QStringLiteral("Actor"), QStringLiteral("Time")});
    QTableView* audit = rowsTable(m_auditRows, m_auditCard);
    m_auditTable = audit;
    audit->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // The actor tells the entries apart and shows whole; the action code gives way, with a tooltip.
    new ColumnShares(audit, {0, 1, 0}, {0});
    m_auditCard->body()->addWidget(audit);
    connect(m_auditCard->link(), &QPushButton::clicked, this,
            [this] { PlatformDialogs::showAuditLogsDialog(this, m_figures.recentAuditLogs); });

    m_activity =
        new ActivityColumns(m_applicationsCard, m_inquiriesCard, m_supportTicketsCard, m_auditCard, this);
    return m_activity;
}

void PlatformOverviewView::setFigures(const DashboardFigures& figures) {
    m_figures = figures;
    const PlatformOverviewModel overview = figures.platformOverview.value_or(PlatformOverviewModel::zero());
    const ThemeColors& colors = AppTheme::current();

    m_refresh->setEnabled(!figures.isLoading);
    m_refresh->setText(figures.isLoading ? QStringLiteral("Syncing...") : QStringLiteral("Refresh Live"));
    m_refresh->setIcon(figures.isLoading ? QIcon()
                                         : AppIcons::icon(QStringLiteral("refresh"), colors.primary));
    m_refreshRing->setVisible(figures.isLoading);

    switch (figures.overviewStatus) {
    case OverviewStatus::Read:
        m_statusText->setText(
            QStringLiteral("All platform services are operational. Connected to %1 institutional "
                           "tenants with real-time audit streaming.")
                .arg(overview.totalSchools));
        break;
    case OverviewStatus::Failed:
        m_statusText->setText(
            QStringLiteral("The platform status could not be refreshed. The figures below are "
                           "from the last successful read."));
        break;
    case OverviewStatus::NotReadYet:
        m_statusText->setText(QStringLiteral("Reading the platform status..."));
        break;
    }
    m_updated->setText(QStringLiteral("Updated: ") + figures.lastUpdated.toString(QStringLiteral("HH:mm")));

    if (figures.platformOverview) {
        m_schoolsCard->setFigures(QString::number(overview.totalSchools),
                                  QStringLiteral("%1 active").arg(overview.activeSchools),
                                  QStringLiteral("Dormant: %1").arg(overview.dormantSchools),
                                  QStringLiteral("Inactive: %1").arg(overview.inactiveSchools));
        // The server reports no bug or resolution counts: they stay unknown.
        m_supportCard->setFigures(QString::number(overview.supportTickets), QStringLiteral("Tickets"),
                                  QStringLiteral("Open Bugs: ") + FigureValue::kUnknown,
                                  QStringLiteral("Resolved: ") + FigureValue::kUnknown);
    } else {
        // Counters never read are unknown, not zero.
        m_schoolsCard->setFigures(std::nullopt, QString(), QString(), QString());
        m_supportCard->setFigures(std::nullopt, QString(), QString(), QString());
    }

    if (!figures.platformOverview) {
        m_inquiriesText->setText(FigureValue::kUnknown);
        m_supportTicketsText->setText(FigureValue::kUnknown);
    } else {
        m_inquiriesText->setText(overview.contactInquiries > 0
                                     ? PlatformDialogs::inquiriesCountText(overview.contactInquiries)
                                     : QStringLiteral("No recent inquiries."));
        m_supportTicketsText->setText(overview.supportTickets > 0
                                          ? PlatformDialogs::supportTicketsCountText(overview.supportTickets)
                                          : QStringLiteral("No support tickets logged yet."));
    }
    fillApplications();
    fillAudit();
}

void PlatformOverviewView::fillApplications() {
    m_applicationRows->removeRows(0, m_applicationRows->rowCount());
    for (const AdminApplicationItem& application : m_figures.recentApplications) {
        auto* school = new QStandardItem(application.schoolName);
        school->setData(application.applicationNumber, TwoLineCellDelegate::SubtitleRole);
        // The number under it tells the application apart; the school's name gives way.
        school->setData(true, PaintedRowDelegate::FreeTextRole);
        auto* status =
            new QStandardItem(application.status == QLatin1String("APPROVED") ? QStringLiteral("Approved")
                                                                              : application.status);
        status->setData(kOverviewGreen, dialogchrome::ChipForegroundRole);
        status->setData(AppTheme::withAlpha(kOverviewGreen, 38), dialogchrome::ChipBackgroundRole);
        m_applicationRows->appendRow({school, status});
    }
    // The header sizes a column to its contents only when it is laid out, not when rows arrive.
    m_applicationTable->resizeColumnToContents(1);
}

void PlatformOverviewView::fillAudit() {
    m_auditRows->removeRows(0, m_auditRows->rowCount());
    const QDateTime now = m_now.isValid() ? m_now : QDateTime::currentDateTime();
    QFont monospace = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const PlatformAuditItem& entry : m_figures.recentAuditLogs.mid(0, kAuditRows)) {
        auto* action = new QStandardItem(entry.action);
        action->setFont(monospace);
        auto* actor = new QStandardItem(PlatformAuditTableModel::actor(entry));
        auto* time = new QStandardItem(entry.timeAgoFormatted(now));
        // A narrow card shortens the action: the tooltip carries it whole.
        action->setToolTip(entry.action);
        action->setData(true, PaintedRowDelegate::FreeTextRole);
        m_auditRows->appendRow({action, actor, time});
    }
    m_auditTable->resizeColumnToContents(2);
    // The card claims the width that holds the time and the actor whole beside the action's title:
    // where half the activity grid is too narrow for that, the cards beside it narrow instead.
    const QAbstractItemView* view = m_auditTable;
    const QHeaderView* header = m_auditTable->horizontalHeader();
    m_auditTable->setMinimumWidth(header->sectionSizeHint(0) +
                                  std::max(header->sectionSizeHint(1), view->sizeHintForColumn(1)) +
                                  header->sectionSize(2) + 2 * m_auditTable->frameWidth());
}
