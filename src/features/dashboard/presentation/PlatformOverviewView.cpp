/*
 * Builds the platform dashboard as five stacked sections and refills them from a DashboardReads
 * object. The constructor creates the widgets that render() later writes to, so the build
 * functions have to run before it. After follow(), load state reaches the screen by two routes:
 * the two activity lists follow their own reads for the empty, failed and outdated states, while
 * render() supplies the table rows, the counters, the banner and the refresh button. The rows last
 * put into the tables are also kept as lists, which tell render() whether anything changed and
 * feed the dialogs. Refresh and Retry only emit refreshRequested(); the owner starts the load.
 */
#include "features/dashboard/presentation/PlatformOverviewView.h"

#include "core/navigation/Navigation.h"
#include "core/utils/DisplayText.h"
#include "features/dashboard/presentation/ActivityCard.h"
#include "features/dashboard/presentation/ActivityColumns.h"
#include "features/dashboard/presentation/PlatformStatCard.h"
#include "features/dashboard/services/DashboardReads.h"
#include "features/platform/presentation/PlatformAuditTableModel.h"
#include "features/platform/presentation/PlatformDialogs.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/StatusTone.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/AspectGridLayout.h"
#include "ui/widgets/ColumnShares.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/PageHeading.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/TwoLineCellDelegate.h"

#include <QDateTime>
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

// A compact table of a few rows that grows with them instead of scrolling.
QTableView* rowsTable(QStandardItemModel* model, QWidget* parent) {
    auto* table = new QTableView(parent);
    // The table does not take ownership of the model. The callers parent it to the view, so it
    // lives as long as the fill functions need it.
    table->setModel(model);
    table->setFrameShape(QFrame::NoFrame);
    // No grid, because the style sheet below draws one line under each row instead.
    table->setShowGrid(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->verticalHeader()->hide();
    // With both scroll bars off, the size hint has to cover the content. AdjustToContents makes it
    // do so, and the table gets taller as rows are added.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // Text that does not fit its column stays on one line and ends in an ellipsis, which is why
    // the fill functions put some full texts into tooltips.
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The palette's role, not a colour taken once: the lines follow the theme the table is shown in.
    table->setStyleSheet(QStringLiteral("QTableView::item { border-bottom: 1px solid palette(mid); }"));
    return table;
}

// A card's list as its read stands: the rows, the empty text after a good read without any, the
// failure with Retry, or the rows of the last good read marked as not current.
ListStateView* activityList(QTableView* rows, const QString& emptyText, const QString& failedTitle,
                            QWidget* parent) {
    auto* empty = dialogchrome::textLabel(emptyText, nullptr, 0, 400, true);
    empty->setObjectName(QStringLiteral("activityEmpty"));
    empty->setWordWrap(true);
    return new ListStateView(rows, empty, {failedTitle}, parent);
}

// An icon with a line of text, for the two cards that show a count and not a table. The label
// comes from the caller, which keeps the pointer to change the text later; from here on the line
// owns it.
QWidget* emptyLine(const QString& iconName, QLabel* text, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 8, 0, 8);
    row->addWidget(dialogchrome::iconLabel(iconName, &ThemeColors::textMuted, 20, line));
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
    // Takes up the spare height, so the sections stay at the top of a tall window instead of
    // spreading out.
    column->addStretch();
    // No reads are attached yet, so this first pass gives the refresh button its text and icon,
    // the banner its "Reading" line and the counters their unknown marks.
    render();
}

void PlatformOverviewView::follow(const DashboardReads* reads) {
    // Without this the old reads would go on triggering render(), and following the same object
    // again would connect it twice.
    if (m_reads)
        disconnect(m_reads, nullptr, this, nullptr);
    m_reads = reads;
    if (m_reads) {
        connect(m_reads, &DashboardReads::changed, this, &PlatformOverviewView::render);
        // The list states watch their reads directly. render() therefore deals only with the rows
        // and needs no case for a failed or empty list.
        m_applicationsState->follow(&m_reads->applications());
        m_auditState->follow(&m_reads->auditLogs());
    }
    // The reads may already hold results whose change signal has passed, so the view shows them
    // now.
    render();
}

QWidget* PlatformOverviewView::buildHeader() {
    auto* header = new PageHeading(QStringLiteral("Platform Overview"), this);
    header->setOverline(QStringLiteral("PLATFORM"));
    QLabel* badge = dialogchrome::textLabel(QStringLiteral("SaaS Multi-Tenant Mode"), header, -2, 700);
    // The badge's ink darkened (or lightened) as far as its tinted ground needs to read.
    themedstyle::set(badge, [](const ThemeColors& colors) {
        const readableink::Tinted tag = readableink::tinted(colors.primary, colors.scaffold);
        return QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 2px 8px;")
            .arg(AppTheme::css(tag.ink), AppTheme::css(tag.ground));
    });
    header->addBadge(badge);

    // Hidden until a load runs; render() then shows it beside the button as the sign of progress.
    m_refreshRing = new ProgressRing(16, &ThemeColors::primary, header);
    m_refreshRing->hide();
    header->addAction(m_refreshRing);
    // Created without text or icon: render() sets both, along with the enabled state, because they
    // depend on whether a load is running.
    m_refresh = new QPushButton(header);
    m_refresh->setProperty("variant", "text");
    // Passes the click on as a signal. DashboardPage connects it to reload(), which reads
    // everything the dashboard shows.
    connect(m_refresh, &QPushButton::clicked, this, &PlatformOverviewView::refreshRequested);
    header->addAction(m_refresh);
    m_schoolDashboard = new QPushButton(QStringLiteral("School Dashboard"), header);
    m_schoolDashboard->setProperty("variant", "filled");
    // The counterpart of the campus view's console buttons, which go to viewLocation(true).
    connect(m_schoolDashboard, &QPushButton::clicked, this,
            [] { Navigation::go(Navigation::viewLocation(false)); });
    header->addAction(m_schoolDashboard);
    return header;
}

QWidget* PlatformOverviewView::buildStatusBanner() {
    auto* banner = new QFrame(this);
    // showOverview() styles the banner through a selector with this name, since its colour depends
    // on the outcome of the read. Renaming it here alone would leave the banner without its
    // background.
    banner->setObjectName(QStringLiteral("platformStatusBanner"));
    m_statusBanner = banner;
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(16, 12, 16, 12);
    m_statusText = dialogchrome::textLabel(QString(), banner, 0, 500);
    m_statusText->setObjectName(QStringLiteral("platformStatusText"));
    m_statusText->setWordWrap(true);
    // The stretch gives the sentence the spare width and keeps the time at the right edge at its
    // own size.
    row->addWidget(m_statusText, 1);
    m_updated = dialogchrome::textLabel(QString(), banner, -1, 500, true);
    m_updated->setObjectName(QStringLiteral("platformUpdated"));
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
    connect(m_supportCard->link(), &QPushButton::clicked, this, [this] {
        // Asked for at the click and not when the card is built, so the dialog gets the overview
        // as it stands then, or none if no reads are attached.
        PlatformDialogs::showSupportTicketsDialog(this, m_reads ? m_reads->knownOverview() : std::nullopt);
    });
    return cards;
}

QWidget* PlatformOverviewView::buildPills() {
    auto* pills = new QWidget(this);
    m_pillGrid = new AspectGridLayout({{1100, 6}, {700, 3}}, 2, 3.2, 12, pills);
    // Icons from the application's font: Debian installs no emoji font by default.
    const auto addPill = [this, pills](const QString& glyph, const QString& label, auto open) {
        // The `open` parameter is auto because each call passes a lambda, and no two lambdas share
        // a type.
        auto* pill = new QPushButton(AppIcons::icon(glyph, &ThemeColors::primary), label, pills);
        pill->setIconSize(QSize(18, 18));
        pill->setProperty("variant", "outlined");
        pill->setCursor(Qt::PointingHandCursor);
        // A tile that fills its grid cell, not a button-high strip above an empty band.
        pill->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        connect(pill, &QPushButton::clicked, this, open);
        m_pillGrid->addWidget(pill);
        // Kept in the order of the calls below, which is also their order in the grid.
        m_pills.append(pill);
    };
    addPill(QStringLiteral("article"), QStringLiteral("CMS Pages"),
            [this] { PlatformDialogs::showCmsPagesDialog(this); });
    addPill(QStringLiteral("campaign"), QStringLiteral("Announcement"),
            [this] { PlatformDialogs::showAnnouncementDialog(this); });
    addPill(QStringLiteral("bug_report"), QStringLiteral("Error Reports"),
            [this] { PlatformDialogs::showErrorReportDialog(this); });
    // The lambda holds `this` and not a copy of the list, so the dialog opens with the entries of
    // the latest fill. It gets the complete list, while the table on the page stops at kAuditRows.
    addPill(QStringLiteral("history"), QStringLiteral("Audit Logs"),
            [this] { PlatformDialogs::showAuditLogsDialog(this, m_shownAudit); });
    return pills;
}

QWidget* PlatformOverviewView::buildActivity() {
    m_applicationsCard =
        new ActivityCard(QStringLiteral("Recent Applications"), QStringLiteral("View all →"));
    // The column count, the header labels and the items appended in fillApplications() must agree:
    // school first, status second.
    m_applicationRows = new QStandardItemModel(0, 2, this);
    m_applicationRows->setHorizontalHeaderLabels({QStringLiteral("School"), QStringLiteral("Status")});
    QTableView* applications = rowsTable(m_applicationRows, m_applicationsCard);
    m_applicationTable = applications;
    // Each delegate reads roles that fillApplications() sets: the first paints the application
    // number under the school's name, the second takes the chip's colour from the status meaning.
    applications->setItemDelegateForColumn(0, new TwoLineCellDelegate(applications));
    applications->setItemDelegateForColumn(1, new dialogchrome::ChipDelegate(applications));
    // The status keeps the width of its content and the school's name takes the rest, so on a
    // narrow card the name is the one that shortens.
    applications->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    applications->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    applications->verticalHeader()->setDefaultSectionSize(48);
    m_applicationsState =
        activityList(applications, QStringLiteral("No recent applications."),
                     QStringLiteral("Could not load the recent applications"), m_applicationsCard);
    m_applicationsCard->body()->addWidget(m_applicationsState);
    // Retry under one list asks for the same full refresh as the header's button; there is no
    // reload of a single list.
    connect(m_applicationsState, &ListStateView::retryRequested, this,
            &PlatformOverviewView::refreshRequested);
    connect(m_applicationsCard->link(), &QPushButton::clicked, this,
            [this] { PlatformDialogs::showApplicationsDialog(this, m_shownApplications); });

    m_inquiriesCard =
        new ActivityCard(QStringLiteral("Contact & Sales Inquiries"), QStringLiteral("View all →"));
    // Created without a parent and kept as a member: emptyLine() gives it one, and showOverview()
    // writes its text after each change.
    m_inquiriesText = new QLabel;
    m_inquiriesCard->body()->addWidget(emptyLine(QStringLiteral("mail"), m_inquiriesText, m_inquiriesCard));
    connect(m_inquiriesCard->link(), &QPushButton::clicked, this, [this] {
        PlatformDialogs::showInquiriesDialog(this, m_reads ? m_reads->knownOverview() : std::nullopt);
    });

    m_supportTicketsCard =
        new ActivityCard(QStringLiteral("Recent Support Tickets"), QStringLiteral("View desk →"));
    m_supportTicketsText = new QLabel;
    m_supportTicketsCard->body()->addWidget(
        emptyLine(QStringLiteral("check_circle"), m_supportTicketsText, m_supportTicketsCard));
    connect(m_supportTicketsCard->link(), &QPushButton::clicked, this, [this] {
        PlatformDialogs::showSupportTicketsDialog(this, m_reads ? m_reads->knownOverview() : std::nullopt);
    });

    m_auditCard = new ActivityCard(QStringLiteral("Recent Platform Actions (Audit)"),
                                   QStringLiteral("Full audit log →"));
    // Three columns, in the order in which fillAudit() appends its items: action, actor, time.
    m_auditRows = new QStandardItemModel(0, 3, this);
    m_auditRows->setHorizontalHeaderLabels(
        {QStringLiteral("Action"), QStringLiteral("Actor"), QStringLiteral("Time")});
    QTableView* audit = rowsTable(m_auditRows, m_auditCard);
    m_auditTable = audit;
    // The time column follows its content; fillAudit() still has to resize it by hand once the
    // rows are in.
    audit->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // The actor tells the entries apart and shows whole; the action code gives way, with a tooltip.
    new ColumnShares(audit, {0, 1, 0}, {0});
    m_auditState = activityList(audit, QStringLiteral("No recent platform actions."),
                                QStringLiteral("Could not load the recent platform actions"), m_auditCard);
    m_auditCard->body()->addWidget(m_auditState);
    connect(m_auditState, &ListStateView::retryRequested, this, &PlatformOverviewView::refreshRequested);
    connect(m_auditCard->link(), &QPushButton::clicked, this,
            [this] { PlatformDialogs::showAuditLogsDialog(this, m_shownAudit); });

    // The four cards were created without a parent and are handed over together here;
    // ActivityColumns arranges them inside this view.
    m_activity =
        new ActivityColumns(m_applicationsCard, m_inquiriesCard, m_supportTicketsCard, m_auditCard, this);
    return m_activity;
}

// Runs on each change signal of the reads, so several times during one load, and must give the
// right picture from whatever state it finds. It also works with no reads attached: not loading,
// no counters, empty lists.
void PlatformOverviewView::render() {
    const bool loading = m_reads && m_reads->isLoading();
    // While a load runs the button is disabled and cannot ask for another one.
    m_refresh->setEnabled(!loading);
    m_refresh->setText(loading ? QStringLiteral("Syncing...") : QStringLiteral("Refresh Live"));
    // The icon goes while loading because the ring takes over as the sign of activity; showing
    // both would be redundant.
    m_refresh->setIcon(loading ? QIcon() : AppIcons::icon(QStringLiteral("refresh"), &ThemeColors::primary));
    m_refreshRing->setVisible(loading);

    showOverview();
    // The dialogs the cards open take the rows of the last good reads, current or not.
    const QList<AdminApplicationItem> applications =
        m_reads ? m_reads->heldApplications() : QList<AdminApplicationItem>();
    // Most change signals leave this list as it was, for instance when only the overview has
    // landed. Comparing first avoids rebuilding the rows each time. Both lists start empty, so
    // nothing is filled until a read brings entries, and a list that becomes empty again clears
    // the table.
    if (applications != m_shownApplications)
        fillApplications(applications);
    const QList<PlatformAuditItem> audit = m_reads ? m_reads->heldAuditLogs() : QList<PlatformAuditItem>();
    if (audit != m_shownAudit)
        fillAudit(audit);
}

void PlatformOverviewView::showOverview() {
    // Null stands for "no reads attached" and, in the two lines that follow, for "not known" and
    // "no counters". Each step checks the one before it, so `overview` alone decides what is shown
    // below.
    const ReadState<PlatformOverviewRead>* read = m_reads ? &m_reads->overview() : nullptr;
    // The counters while they may be shown; none before a good read or once a later one failed.
    const PlatformOverviewRead* known = read && read->isKnown() ? read->value() : nullptr;
    const PlatformOverviewModel* overview = known ? &known->counters : nullptr;

    // The banner speaks of the overview's read: its figures with their time after a good read, why
    // it failed after a failed one, and nothing else.
    ThemeRole tone = &ThemeColors::textMuted;
    // Three cases: counters that are current, a failed read with its reason, and otherwise a read
    // that has not finished, which is also the text when no reads are attached. Figures from
    // before a failure count as the second case, so the banner does not call the services
    // operational on old data.
    if (overview) {
        tone = &ThemeColors::success;
        m_statusText->setText(
            QStringLiteral("All platform services are operational. Connected to %1 with real-time audit "
                           "streaming.")
                .arg(display::counted(overview->totalSchools, u"institutional tenant")));
        // The time is that of the read that brought these counters, not the time of this repaint.
        m_updated->setText(QStringLiteral("Updated: ") + display::time(known->readAt));
    } else if (read && read->failure()) {
        tone = &ThemeColors::error;
        m_statusText->setText(QStringLiteral("The platform status could not be read. ") +
                              read->failureReason());
    } else {
        m_statusText->setText(QStringLiteral("Reading the platform status..."));
    }
    // Its text is not cleared in the other two cases, so it has to be hidden there; otherwise an
    // old time would stand beside a failure.
    m_updated->setVisible(overview != nullptr);
    // The tone is a pointer to a member of ThemeColors, captured by value. It names a role, and
    // the colour is looked up in whichever theme the function is given.
    themedstyle::set(m_statusBanner, [tone](const ThemeColors& theme) {
        return QStringLiteral("#platformStatusBanner { background: %1; border-radius: 12px; }")
            .arg(AppTheme::tint(theme.*tone));
    });

    // With 12 schools, of which 9 are active, 1 suspended, 1 dormant and 1 inactive, the card
    // shows 12, then "9 active · 1 suspended", "Dormant: 1" and "Inactive: 1", and the four parts
    // add up to the total.
    if (overview) {
        // Every state a tenant can be in is named, so the figures account for the total.
        m_schoolsCard->setFigures(display::count(overview->totalSchools),
                                  display::count(overview->activeSchools) + QStringLiteral(" active · ") +
                                      display::count(overview->suspendedSchools) +
                                      QStringLiteral(" suspended"),
                                  QStringLiteral("Dormant: ") + display::count(overview->dormantSchools),
                                  QStringLiteral("Inactive: ") + display::count(overview->inactiveSchools));
        // The server reports no bug or resolution counts: they stay unknown.
        m_supportCard->setFigures(display::count(overview->supportTickets), QStringLiteral("Tickets"),
                                  QStringLiteral("Open Bugs: ") + display::kUnknown.toString(),
                                  QStringLiteral("Resolved: ") + display::kUnknown.toString());
        // A count of zero is a real answer and gets a sentence of its own, unlike the unknown mark
        // used when nothing could be read.
        m_inquiriesText->setText(overview->contactInquiries > 0
                                     ? PlatformDialogs::inquiriesCountText(overview->contactInquiries)
                                     : QStringLiteral("No recent inquiries."));
        // Takes the same counter as the support card above, so the two places cannot disagree.
        m_supportTicketsText->setText(overview->supportTickets > 0
                                          ? PlatformDialogs::supportTicketsCountText(overview->supportTickets)
                                          : QStringLiteral("No support tickets logged yet."));
    } else {
        // Counters not read (or no longer current) are unknown, not zero.
        m_schoolsCard->setFigures(std::nullopt, QString(), QString(), QString());
        // Passing no value also clears the smaller lines, so figures from an earlier read do not
        // stay behind next to an unknown total.
        m_supportCard->setFigures(std::nullopt, QString(), QString(), QString());
        m_inquiriesText->setText(display::kUnknown.toString());
        m_supportTicketsText->setText(display::kUnknown.toString());
    }
}

void PlatformOverviewView::fillApplications(const QList<AdminApplicationItem>& applications) {
    // Remembered in full: the next render() compares against this list, and the applications
    // dialog opens with it.
    m_shownApplications = applications;
    // Removes the rows only. Calling clear() on the model would take the header labels with them,
    // and those are set just once, in buildActivity().
    m_applicationRows->removeRows(0, m_applicationRows->rowCount());
    for (const AdminApplicationItem& application : applications) {
        auto* school = new QStandardItem(application.schoolName);
        school->setData(application.applicationNumber, TwoLineCellDelegate::SubtitleRole);
        // The number under it tells the application apart; the school's name gives way.
        school->setData(true, PaintedRowDelegate::FreeTextRole);
        // The status in words and in the colour of its meaning, as the applications dialog shows it.
        auto* status = new QStandardItem(display::statusWords(application.status));
        // The cell shows the status in words; the tooltip keeps the value as it was received.
        status->setToolTip(application.status);
        // Stored as an int because item data is a QVariant; the chip delegate on this column reads
        // it back through the same role.
        status->setData(static_cast<int>(statusMeaning(application.status)), dialogchrome::ChipMeaningRole);
        // The model takes ownership of both items, so removeRows() at the next fill deletes them.
        m_applicationRows->appendRow({school, status});
    }
    // The header sizes a column to its contents only when it is laid out, not when rows arrive.
    m_applicationTable->resizeColumnToContents(1);
}

void PlatformOverviewView::fillAudit(const QList<PlatformAuditItem>& entries) {
    // Keeps the complete list although the table shows just its beginning: the dialogs need the
    // rest, and a change beyond the visible rows still counts as a change for render().
    m_shownAudit = entries;
    m_auditRows->removeRows(0, m_auditRows->rowCount());
    // Taken once, so that the ages in all rows are measured from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    QFont monospace = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The first kAuditRows entries in the order received. A shorter list gives just the rows it
    // has, and an empty one gives none.
    for (const PlatformAuditItem& entry : entries.mid(0, kAuditRows)) {
        auto* action = new QStandardItem(entry.action);
        action->setFont(monospace);
        auto* actor = new QStandardItem(PlatformAuditTableModel::actor(entry));
        auto* time = new QStandardItem(entry.timeAgoFormatted(now));
        // A narrow card shortens the action: the tooltip carries it whole.
        action->setToolTip(entry.action);
        action->setData(true, PaintedRowDelegate::FreeTextRole);
        m_auditRows->appendRow({action, actor, time});
    }
    // Must come before the minimum width is worked out below, which reads the size of this column.
    m_auditTable->resizeColumnToContents(2);
    // The card claims the width that holds the time and the actor whole beside the action's title:
    // where half the activity grid is too narrow for that, the cards beside it narrow instead.
    const QAbstractItemView* view = m_auditTable;
    // The actor column is measured through the base class pointer above because
    // sizeHintForColumn() is public in QAbstractItemView but protected in QTableView.
    const QHeaderView* header = m_auditTable->horizontalHeader();
    // The action counts with its title alone, since its text may be shortened; the actor counts
    // with the wider of title and content, so an empty table still fits its title. With an action
    // title of 60, an actor title of 50 over content of 120, a time column of 70 and no frame, the
    // minimum is 60 + 120 + 70 = 250 pixels.
    m_auditTable->setMinimumWidth(header->sectionSizeHint(0) +
                                  std::max(header->sectionSizeHint(1), view->sizeHintForColumn(1)) +
                                  header->sectionSize(2) + 2 * m_auditTable->frameWidth());
}
