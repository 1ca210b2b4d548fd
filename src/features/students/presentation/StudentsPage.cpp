/*
 * Assembles three lists in tabs under one header and keeps counts, badge and signals in step with
 * the reads behind them. One StudentsReads object is shared: the tabs ask it for data, and its
 * change signals reach the tabs first and then the page. Row actions arrive as row numbers, are
 * looked up in the model and go to StudentRecordActions, whose studentsChanged starts a new read
 * of the students. A change of tab, workplace or connection leads back to the same reads.
 */
#include "features/students/presentation/StudentsPage.h"

#include "core/di/ServiceLocator.h"
#include "core/network/ConnectionReturnWatcher.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "features/students/domain/StudentClassSource.h"
#include "features/students/presentation/StudentDirectoryTab.h"
#include "features/students/presentation/StudentEnrollmentsTab.h"
#include "features/students/presentation/StudentFigures.h"
#include "features/students/presentation/StudentListModels.h"
#include "features/students/presentation/StudentListPanel.h"
#include "features/students/presentation/StudentParentsTab.h"
#include "features/students/presentation/StudentRecordActions.h"
#include "features/students/presentation/StudentsPageParts.h"
#include "features/students/services/StudentsReads.h"
#include "ui/school/SchoolScope.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"
#include "ui/theme/StatusTone.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/PageHeading.h"
#include "ui/widgets/TabStrip.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

Q_LOGGING_CATEGORY(lcStudentsPage, "app.students.page")

namespace {
QPushButton* headerButton(const QString& text, const char* variant, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setProperty("variant", QString::fromLatin1(variant));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Out-of-range values are clamped first, so -1 stands for the students and 7 for the parents.
StudentsReads::List tabList(int tab) {
    switch (std::clamp(tab, 0, 2)) {
    case StudentsPage::EnrollmentsTab:
        return StudentsReads::List::Enrollments;
    case StudentsPage::ParentsTab:
        return StudentsReads::List::Parents;
    default:
        return StudentsReads::List::Students;
    }
}

// A service that is not registered gives null here, and the objects built from it are handed that
// null.
template <typename Service> Service* serviceOrNull(ServiceLocator& locator) {
    return locator.isRegistered<Service>() ? &locator.get<Service>() : nullptr;
}
} // namespace

// Builds everything before the page starts a read. The header comes first because the badge is
// used by later steps, and m_school must exist before an answer arrives, as the handlers from
// followReads call it.
StudentsPage::StudentsPage(int initialTab, QWidget* parent)
    : QWidget(parent)
    , m_initialTab(initialTab) {
    ServiceLocator& locator = ServiceLocator::instance();
    auto* students = serviceOrNull<StudentRemoteRepository>(locator);
    m_reads = new StudentsReads(students, serviceOrNull<StudentClassSource>(locator), this);
    m_actions = new StudentRecordActions(students, this);

    setProperty("role", "page");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(16);
    column->addWidget(buildHeader());
    buildTabs(students);
    column->addWidget(m_tabs, 1);
    followReads();
    themedstyle::follow(this, [this](const ThemeColors&) { applyTheme(); });
    renderCounts();

    // Set before onTabChanged is connected, so choosing the first tab does not start a read of its
    // own; readOpening at the end does that. A value of 7 opens tab 2.
    m_tabs->setCurrentIndex(std::clamp(initialTab, 0, 2));
    connect(m_tabs, &QTabWidget::currentChanged, this, &StudentsPage::onTabChanged);
    m_school = new SchoolScope(this);
    for (ReadStatus* read : m_reads->all())
        m_school->track(read);
    m_school->holdWrites({m_enroll});
    connect(m_school, &SchoolScope::reloadRequested, this, &StudentsPage::readOpening);
    if (locator.isRegistered<AuthBloc>()) {
        m_auth = &locator.get<AuthBloc>();
        // Remembered now so that a later sign-in state can be compared with it, and only a
        // different workplace switches the school.
        m_workplace = workplaceKey(m_auth->state());
        connect(m_auth, &AuthBloc::stateChanged, this, &StudentsPage::onAuthState);
    }
    // A returned connection goes straight to the reads object and not through the open tab.
    connect(new ConnectionReturnWatcher(this), &ConnectionReturnWatcher::connectionReturned, m_reads,
            &StudentsReads::readFailed);
    readOpening();
}

QWidget* StudentsPage::buildHeader() {
    auto* header = new PageHeading(QStringLiteral("Students & Parents Hub"), this);
    m_headerIcon = dialogchrome::iconLabel(QStringLiteral("people"), &ThemeColors::primary, 28, header);
    m_headerIcon->setFixedSize(48, 48);
    header->setIcon(m_headerIcon);
    m_liveBadge = dialogchrome::textLabel(QStringLiteral("Live Cloud API"), header, -2, 700);
    m_liveBadge->setObjectName(QStringLiteral("liveBadge"));
    header->addBadge(m_liveBadge);
    header->setSubtitle(
        QStringLiteral("Real-time student directory, class enrollments, and parent portal management on ") +
        studentspage::kCloudName);
    m_refresh = headerButton(QStringLiteral("Refresh"), "outlined", header);
    m_enroll = headerButton(QStringLiteral("Enroll Student"), "filled", header);
    header->addAction(m_refresh);
    header->addAction(m_enroll);
    connect(m_refresh, &QPushButton::clicked, this, &StudentsPage::refresh);
    connect(m_enroll, &QPushButton::clicked, this, &StudentsPage::showEnrollStudentDialog);
    return header;
}

// The order of the addTab calls fixes the tab numbers, on which the titles, m_tabCounts, tabList
// and panel all rely. The tabs are created without a parent and belong to the tab widget once
// added.
void StudentsPage::buildTabs(StudentRemoteRepository* students) {
    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(true);
    m_directory = new StudentDirectoryTab(*m_reads);
    m_enrollments = new StudentEnrollmentsTab(*m_reads, students);
    m_parents = new StudentParentsTab(*m_reads);
    m_tabs->addTab(m_directory, QString());
    m_tabs->addTab(m_enrollments, QString());
    m_tabs->addTab(m_parents, QString());
    const QStringList titles{QStringLiteral("Students Directory"), QStringLiteral("Enrollments & Roster"),
                             QStringLiteral("Parents & Guardians")};
    tabstrip::keepInView(m_tabs->tabBar());
    for (int tab = 0; tab < 3; ++tab) {
        tabstrip::setTitle(m_tabs->tabBar(), tab, titles.at(tab));
        auto* count = dialogchrome::textLabel(QString(), m_tabs->tabBar(), -2, 700);
        count->hide();
        m_tabCounts.append(count);
    }
    // Connected after the tabs are added, since adding the first one already emits currentChanged.
    connect(m_tabs, &QTabWidget::currentChanged, this, &StudentsPage::showReadInBadge);

    // The pointer leads into the model's own list and is good only until that list is replaced, so
    // the handlers use it at once and do not keep it. A row that does not exist gives null and the
    // request is dropped: with 5 rows, row 5 is out.
    const auto studentAt = [this](int row) -> const StudentRemoteModel* {
        const QList<StudentRemoteModel>& rows = studentModel()->students();
        return row >= 0 && row < rows.size() ? &rows.at(row) : nullptr;
    };
    connect(m_directory, &StudentDirectoryTab::enrollRequested, this, &StudentsPage::showEnrollStudentDialog);
    connect(m_directory, &StudentDirectoryTab::detailsRequested, this, [this, studentAt](int row) {
        if (const StudentRemoteModel* student = studentAt(row))
            m_actions->showDetails(*student);
    });
    connect(m_directory, &StudentDirectoryTab::editRequested, this, [this, studentAt](int row) {
        if (const StudentRemoteModel* student = studentAt(row))
            m_actions->showEditDialog(*student);
    });
    // confirmDelete copies the student as it starts, so its dialog does not depend on the row. The
    // returned task is dropped and the coroutine goes on by itself.
    connect(m_directory, &StudentDirectoryTab::deleteRequested, this, [this, studentAt](int row) {
        if (const StudentRemoteModel* student = studentAt(row))
            m_actions->confirmDelete(*student);
    });
    connect(m_directory, &StudentDirectoryTab::credentialsRequested, this, [this, studentAt](int row) {
        if (const StudentRemoteModel* student = studentAt(row))
            m_actions->sendCredentials(PortalCredentials::Recipient::Student, student->id);
    });
    connect(m_parents, &StudentParentsTab::credentialsRequested, this, [this](int row) {
        const QList<ParentRemoteModel>& rows = parentModel()->parents();
        if (row >= 0 && row < rows.size())
            m_actions->sendCredentials(PortalCredentials::Recipient::Parent, rows.at(row).id);
    });
    connect(m_enrollments, &StudentEnrollmentsTab::enrollRequested, this,
            &StudentsPage::showEnrollStudentDialog);
    connect(m_enrollments, &StudentEnrollmentsTab::rosterFinished, this, &StudentsPage::rosterFinished);
    connect(m_actions, &StudentRecordActions::writeFinished, this, &StudentsPage::writeFinished);
    // Changes made by a write reach the table through this new read; the model is not edited in
    // place.
    connect(m_actions, &StudentRecordActions::studentsChanged, m_reads, &StudentsReads::readStudents);
}

// After the tabs, which fill their rows from the same reads: the counts and the badge see the rows.
void StudentsPage::followReads() {
    // Connects one read to the page. `answered` is the page signal to emit when the read ends, and
    // `list` tells the three tab lists from the classes, which have no tab.
    const auto follow = [this](const ReadStatus* read, void (StudentsPage::*answered)(), bool list) {
        connect(read, &ReadStatus::changed, this, [this, read, answered, list] {
            renderCounts();
            showReadInBadge();
            // Counts and badge are refreshed on every change, while the rest waits for an answer.
            // A failure counts as one too, so studentsLoaded and its like are also emitted after a
            // failed read.
            const ReadStatus::Phase phase = read->phase();
            if (phase != ReadStatus::Phase::Read && phase != ReadStatus::Phase::Failed)
                return;
            // An answer to one of the three lists settles the school; an answer about the classes
            // does not, and their failure is logged instead.
            if (list)
                m_school->settle();
            else if (phase == ReadStatus::Phase::Failed)
                qCWarning(lcStudentsPage) << "The classes could not be read:" << read->failureReason();
            emit(this->*answered)();
        });
    };
    follow(m_reads->students(), &StudentsPage::studentsLoaded, true);
    follow(m_reads->enrollments(), &StudentsPage::enrollmentsLoaded, true);
    follow(m_reads->parents(), &StudentsPage::parentsLoaded, true);
    follow(m_reads->classes(), &StudentsPage::classesLoaded, false);
}

// Goes through the tab and not straight to the reads, because the tab passes on its own input
// first: readParents, for one, hands over the search text before reading.
void StudentsPage::refresh() {
    switch (m_tabs->currentIndex()) {
    case EnrollmentsTab:
        m_enrollments->readEnrollments();
        break;
    case ParentsTab:
        m_parents->readParents();
        break;
    default:
        m_directory->readStudents();
        break;
    }
}

// Serves the first read, a reload asked for by the school scope, and a sign-in state that keeps
// the same workplace.
void StudentsPage::readOpening() {
    m_reads->readOpening(tabList(m_tabs->currentIndex()));
}

// Compares with the last tab asked for, not the one now open: after a request for 1 and a move to
// 0 by hand, asking for 1 again changes nothing. The raw value is kept, so 7 and 2 are different
// requests though both open tab 2.
void StudentsPage::setInitialTab(int tab) {
    if (tab == m_initialTab)
        return;
    m_initialTab = tab;
    const int clamped = std::clamp(tab, 0, 2);
    // If the tab is already open, setCurrentIndex would emit nothing, so the handler is called
    // directly.
    if (m_tabs->currentIndex() != clamped)
        m_tabs->setCurrentIndex(clamped); // announces the change, which loads the tab
    else
        onTabChanged(clamped);
}

int StudentsPage::currentTab() const {
    return m_tabs->currentIndex();
}

// QTabWidget reports -1 when it has no current tab; the check keeps tabList from clamping that to
// the students.
void StudentsPage::onTabChanged(int index) {
    if (index >= 0 && index <= 2)
        m_reads->readUnlessCurrent(tabList(index));
}

// States other than signed-in are ignored and m_workplace is kept, so signing in again at the same
// workplace only reads again, while another workplace switches the school.
void StudentsPage::onAuthState() {
    if (!std::holds_alternative<AuthAuthenticated>(m_auth->state()))
        return;
    const QString workplace = workplaceKey(m_auth->state());
    if (workplace != m_workplace) {
        // Stored before the switch, so a repeated state for the new workplace is not taken for
        // another change. Reading is left to reloadRequested, which is connected to readOpening.
        m_workplace = workplace;
        m_school->switchSchool();
        return;
    }
    readOpening();
}

void StudentsPage::showEnrollStudentDialog() {
    m_actions->showEnrollDialog(m_reads->classes());
}

// Needs all three tabs to exist, as panel looks through them without a check.
void StudentsPage::renderCounts() {
    for (int tab = 0; tab < 3; ++tab)
        tabstrip::setBadge(m_tabs->tabBar(), tab, m_tabCounts[tab], panel(tab)->countPill());
}

// The page stays in place when the theme changes: what it drew in the old theme's colours is drawn
// again in the new one's.
void StudentsPage::applyTheme() {
    const ThemeColors& theme = AppTheme::current();
    const QString tint = AppTheme::tint(theme.primary);
    AppIcons::show(m_headerIcon, QStringLiteral("people"), &ThemeColors::primary, 28);
    m_headerIcon->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(tint));
    m_refresh->setIcon(AppIcons::icon(QStringLiteral("refresh"), &ThemeColors::primary));
    m_enroll->setIcon(AppIcons::icon(QStringLiteral("person_add"), &ThemeColors::onPrimary));
    const QStringList tabGlyphs{QStringLiteral("groups"), QStringLiteral("assignment"),
                                QStringLiteral("family_restroom")};
    for (int tab = 0; tab < tabGlyphs.size(); ++tab) {
        m_tabs->setTabIcon(tab, AppIcons::icon(tabGlyphs.at(tab), &ThemeColors::primary));
        m_tabCounts.at(tab)->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 8px; padding: 1px 7px;").arg(tint));
    }
    // The badge is styled again as well, because its tone depends on the theme and not only on the
    // read.
    showReadInBadge();
}

// The badge names the service the page reads from live: green while the open tab's list is what the
// server last gave, the tone of a problem and words that say so once its read failed, neutral before
// anything was read.
void StudentsPage::showReadInBadge() {
    const ReadStatus& read = *m_reads->list(tabList(m_tabs->currentIndex()));
    // Failure is tested first, so it wins over anything the read may still hold. A read neither
    // failed nor known stays neutral.
    StatusMeaning meaning = StatusMeaning::Neutral;
    if (read.phase() == ReadStatus::Phase::Failed)
        meaning = StatusMeaning::NeedsAction;
    else if (read.isKnown())
        meaning = StatusMeaning::Success;
    // Live only while it is; a failed read is said in the badge itself, not only on hover, and the
    // tooltip says why.
    if (meaning == StatusMeaning::Success)
        m_liveBadge->setText(QStringLiteral("Live Cloud API"));
    else if (meaning == StatusMeaning::NeedsAction)
        m_liveBadge->setText(QStringLiteral("Cloud API Read Failed"));
    else
        m_liveBadge->setText(QStringLiteral("Cloud API"));
    // Set on each pass, so the reason of an earlier failure does not linger once the state has
    // changed.
    m_liveBadge->setToolTip(read.failureReason());
    themedstyle::set(m_liveBadge, [meaning](const ThemeColors& theme) {
        return statusTone(meaning, theme).chipStyleSheet();
    });
}

// An index outside 0 to 2 gives the directory's panel; tabList differs here, as it clamps 7 to the
// parents.
StudentListPanel* StudentsPage::panel(int tab) const {
    switch (tab) {
    case EnrollmentsTab:
        return m_enrollments->panel();
    case ParentsTab:
        return m_parents->panel();
    default:
        return m_directory->panel();
    }
}

bool StudentsPage::isLoadingStudents() const {
    return m_reads->students()->isReading();
}

bool StudentsPage::isLoadingEnrollments() const {
    return m_reads->enrollments()->isReading();
}

bool StudentsPage::isLoadingParents() const {
    return m_reads->parents()->isReading();
}

QList<StudentClassChoice> StudentsPage::classes() const {
    return m_reads->heldClasses();
}

StudentListModel* StudentsPage::studentModel() const {
    return m_directory->model();
}

EnrollmentListModel* StudentsPage::enrollmentModel() const {
    return m_enrollments->model();
}

ParentListModel* StudentsPage::parentModel() const {
    return m_parents->model();
}

// value() gives null for an unknown tab, which ends as an empty string. isHidden is asked and not
// isVisible, because a label in a page not yet on screen is invisible without having been hidden.
QString StudentsPage::tabCountText(int tab) const {
    QLabel* count = m_tabCounts.value(tab);
    return count && !count->isHidden() ? count->text() : QString();
}

// Like the accessors below that take a tab, this falls back to the directory for an index that
// panel does not know.
QWidget* StudentsPage::shownState(int tab) const {
    return panel(tab)->shown();
}

ListStateView* StudentsPage::listState(int tab) const {
    return panel(tab)->view();
}

QWidget* StudentsPage::loadingState(int tab) const {
    return panel(tab)->view()->loadingPage();
}

RetryState* StudentsPage::errorState(int tab) const {
    return panel(tab)->view()->failedPage();
}

ActionEmptyState* StudentsPage::emptyState(int tab) const {
    return panel(tab)->empty();
}

QListView* StudentsPage::list(int tab) const {
    return panel(tab)->list();
}

DirectoryRowDelegate* StudentsPage::rowDelegate(int tab) const {
    return panel(tab)->delegate();
}

// The label has to be a card's exact caption; an unknown one gives an empty string.
QString StudentsPage::figure(const QString& label) const {
    return m_directory->figures()->figure(label);
}

QLineEdit* StudentsPage::studentSearch() const {
    return m_directory->search();
}

QAction* StudentsPage::studentClear() const {
    return m_directory->clearAction();
}

QToolButton* StudentsPage::studentSearchButton() const {
    return m_directory->searchButton();
}

// This is the directory's own class filter; the one on the enrolments tab is a separate control,
// returned by enrollmentClassFilter.
QComboBox* StudentsPage::classFilter() const {
    return m_directory->classFilter();
}

QComboBox* StudentsPage::statusFilter() const {
    return m_directory->statusFilter();
}

QComboBox* StudentsPage::enrollmentClassFilter() const {
    return m_enrollments->classFilter();
}

QPushButton* StudentsPage::rosterButton() const {
    return m_enrollments->rosterButton();
}

QToolButton* StudentsPage::parentSearchButton() const {
    return m_parents->searchButton();
}
