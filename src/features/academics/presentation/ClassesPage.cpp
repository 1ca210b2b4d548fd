#include "features/academics/presentation/ClassesPage.h"

#include "core/di/ServiceLocator.h"
#include "core/navigation/Navigation.h"
#include "core/network/FailureMessage.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/domain/AcademicRoles.h"
#include "features/academics/presentation/classes/ApprovalsHubTab.h"
#include "features/academics/presentation/classes/ClassSyllabusTab.h"
#include "features/academics/presentation/classes/ClassesSectionsTab.h"
#include "features/academics/presentation/classes/PeriodListTab.h"
#include "features/academics/presentation/classes/SubjectCatalogTab.h"
#include "features/academics/presentation/classes/TermListTab.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "ui/school/SchoolScope.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/PageHeading.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/SnackBar.h"
#include "ui/widgets/TabStrip.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <bit>
#include <exception>
#include <type_traits>

namespace {
Q_LOGGING_CATEGORY(lcClassesPage, "app.academics.classes")

const QStringList kTabGlyphs = {QStringLiteral("class"),    QStringLiteral("menu_book"),
                                QStringLiteral("approval"), QStringLiteral("library_books"),
                                QStringLiteral("schedule"), QStringLiteral("event")};

// One read of a load: its answer, or the error that stopped it. The read keeps nothing of the load
// it belongs to, so a load that gives up early may leave it running.
template <typename T> struct Attempt {
    std::optional<T> value;
    QString error; // in the office's words
    QString technicalError;
};

template <typename T> QCoro::Task<Attempt<T>> attempt(QCoro::Task<T> read) {
    Attempt<T> outcome;
    try {
        T value = co_await std::move(read);
        outcome.value = std::move(value);
    } catch (const std::exception& error) {
        outcome.error = failureMessage(error);
        outcome.technicalError = QString::fromUtf8(error.what());
    }
    co_return outcome;
}

// What one load could not read, for its single message, in the order the page lists them.
struct LoadFailures {
    QStringList lists;
    QString firstError;

    template <typename T> std::optional<T> take(Attempt<T> read, const QString& what) {
        if (!read.value) {
            qCWarning(lcClassesPage) << "The" << what << "could not be read:" << read.technicalError;
            lists.append(what);
            if (firstError.isEmpty())
                firstError = read.error;
        }
        return std::move(read.value);
    }
};

// A read of one list, numbered among that list's reads so that only the latest is applied.
template <typename T> struct ListRead {
    std::optional<QCoro::Task<Attempt<T>>> task;
    const RequestSequenceTracker* reads = nullptr;
    qint64 ticket = 0;

    // Asked only while the page that numbers the reads lives.
    bool isLatest() const { return reads && reads->isLatest(ticket); }
};

// Asks `read()` for its list when `wanted`, numbered among `reads`; else starts nothing.
template <typename Read>
auto startRead(bool wanted, RequestSequenceTracker& reads, Read read)
    -> ListRead<typename std::invoke_result_t<Read&>::value_type> {
    ListRead<typename std::invoke_result_t<Read&>::value_type> started;
    if (!wanted)
        return started;
    started.reads = &reads;
    started.ticket = reads.next();
    started.task.emplace(attempt(read()));
    return started;
}

// Awaits a started read: its value while the page lives and the read is its list's latest; the
// latest read's outcome goes into the list's `status` and its failure is noted. A read never
// started answers nothing at once.
template <typename T>
QCoro::Task<std::optional<T>> settleRead(ListRead<T>& read, QPointer<QWidget> page,
                                         ClassesPage::ListStatus* status, LoadFailures& failures,
                                         QString what) {
    if (!read.task)
        co_return std::nullopt;
    Attempt<T> answer = co_await std::move(*read.task);
    read.task.reset();
    if (!page || !read.isLatest())
        co_return std::nullopt;
    // The status lives in the page, which the check above found alive.
    status->reading = false;
    status->current = answer.value.has_value();
    status->everRead = status->everRead || status->current;
    status->failure = answer.error;
    co_return failures.take(std::move(answer), what);
}

QString schoolOf(const AuthBloc* auth) {
    const AuthSession* session = auth ? auth->session() : nullptr;
    return session ? session->tenant.id : QString();
}

QPushButton* classesHeaderButton(const QString& glyph, const QString& text, const char* variant,
                                 QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setProperty("variant", QString::fromLatin1(variant));
    const bool filled = QString::fromLatin1(variant) == QLatin1String("filled");
    button->setIcon(
        AppIcons::icon(glyph, filled ? AppTheme::current().onPrimary : AppTheme::current().primary));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A rounded badge of an icon and a text; answers the text label, whose parent is the badge.
QLabel* pill(QWidget* parent, QLabel** icon) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("pill"));
    frame->setStyleSheet(QStringLiteral("#pill { background: %1; border-radius: 12px; }")
                             .arg(AppTheme::tint(AppTheme::current().primary)));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 4, 12, 4);
    row->setSpacing(6);
    *icon = new QLabel(frame);
    row->addWidget(*icon);
    auto* text = dialogchrome::textLabel(QString(), frame, -1, 600);
    row->addWidget(text);
    return text;
}

void setPill(QLabel* text, QLabel* icon, const QString& glyph, const QColor& color, const QString& value) {
    text->setText(value);
    icon->setPixmap(AppIcons::pixmap(glyph, color, 16, AppIcons::Style::Filled, text->devicePixelRatioF()));
}
} // namespace

ClassesPage::ClassesPage(int initialTab, QWidget* parent)
    : QWidget(parent)
    , m_initialTab(initialTab) {
    ServiceLocator& locator = ServiceLocator::instance();
    if (locator.isRegistered<StudentRemoteRepository>())
        m_studentRepository = &locator.get<StudentRemoteRepository>();
    if (locator.isRegistered<AcademicsRepository>())
        m_repository = &locator.get<AcademicsRepository>();
    if (locator.isRegistered<BranchRemoteRepository>())
        m_branchRepository = &locator.get<BranchRemoteRepository>();
    build();
    m_tabs->setCurrentIndex(std::clamp(initialTab, 0, kTabCount - 1));
    m_school = new SchoolScope(this);
    for (RequestSequenceTracker* reads : {&m_loads, &m_campusReads})
        m_school->track(*reads);
    for (RequestSequenceTracker& reads : m_listReads)
        m_school->track(reads);
    m_school->holdWrites({m_createClass});
    connect(m_school, &SchoolScope::cleared, this, [this] {
        m_state = ClassesPageState();
        m_listStatus = {};
        // The new school's load follows at once; until it ends the tabs read nothing of their own.
        m_state.isLoading = m_repository != nullptr;
        // The new school's tab lists are read as their tabs are opened again.
        m_readLists = {};
        m_campuses.clear();
        refillCampuses();
        refillAcademicYears();
        changed();
    });
    connect(m_school, &SchoolScope::reloadRequested, this, [this] {
        loadCampuses();
        loadBackendData();
    });
    if (locator.isRegistered<AuthBloc>()) {
        m_auth = &locator.get<AuthBloc>();
        m_schoolId = schoolOf(m_auth);
        connect(m_auth, &AuthBloc::stateChanged, this, &ClassesPage::onAuthState);
    }
    setTabContent(ClassesTab, new ClassesSectionsTab(this));
    setTabContent(SyllabusTab, new ClassSyllabusTab(this));
    setTabContent(ApprovalsTab, new ApprovalsHubTab(this));
    setTabContent(CatalogTab, new SubjectCatalogTab(this));
    setTabContent(PeriodsTab, new PeriodListTab(this));
    setTabContent(TermsTab, new TermListTab(this));
    connect(m_tabs, &QTabWidget::currentChanged, this, &ClassesPage::onTabChanged);
    render();
    loadCampuses();
    loadBackendData();
}

ClassesPage::~ClassesPage() = default;

void ClassesPage::setInitialTab(int tab) {
    if (tab == m_initialTab)
        return;
    m_initialTab = tab;
    m_tabs->setCurrentIndex(std::clamp(tab, 0, kTabCount - 1));
}

int ClassesPage::currentTab() const {
    return m_tabs->currentIndex();
}

const User* ClassesPage::currentUser() const {
    return AcademicRoles::currentUser();
}

bool ClassesPage::isSchoolAdmin() const {
    return AcademicRoles::isSchoolAdmin(currentUser());
}

bool ClassesPage::isBranchAdmin() const {
    return AcademicRoles::isBranchAdmin(currentUser());
}

std::optional<int> ClassesPage::pendingTotal() const {
    return listStatus(ApprovalsSummaryList).current
               ? std::optional<int>(m_state.approvalsSummary.totalPending)
               : std::nullopt;
}

QString ClassesPage::tabLabel(int tab) const {
    switch (tab) {
    case ClassesTab:
        return QStringLiteral("Classes & Sections");
    case SyllabusTab:
        return QStringLiteral("Class Syllabus & Faculty");
    case ApprovalsTab:
        return isSchoolAdmin()
                   ? QStringLiteral("Approvals Hub (%1)").arg(ListStateView::countText(pendingTotal()))
                   : QStringLiteral("Change Requests");
    case CatalogTab:
        return QStringLiteral("Curriculum Catalog");
    case PeriodsTab:
        return QStringLiteral("Bell Schedule & Periods");
    case TermsTab:
        return QStringLiteral("Terms & Sessions");
    default:
        return QString();
    }
}

void ClassesPage::setTabContent(int tab, QWidget* content) {
    if (tab < 0 || tab >= kTabCount || !content)
        return;
    QWidget* slot = m_slots.at(tab);
    for (QWidget* old : slot->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    slot->layout()->addWidget(content);
}

QWidget* ClassesPage::tabContent(int tab) const {
    if (tab < 0 || tab >= kTabCount)
        return nullptr;
    const auto children = m_slots.at(tab)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return children.isEmpty() ? nullptr : children.first();
}

// --- loading ---

ClassesPage::Lists ClassesPage::listsOf(int tab) {
    switch (tab) {
    case SyllabusTab:
        // Its mapping dialog chooses from the catalog's subjects and the teachers.
        return ClassSubjectsList | SubjectsList | TeachersList;
    case ApprovalsTab:
        return PendingApprovalsList;
    case CatalogTab:
        return SubjectsList;
    case PeriodsTab:
        return PeriodsList;
    case TermsTab:
        return TermsList;
    default:
        return {};
    }
}

RequestSequenceTracker& ClassesPage::listReads(List list) {
    return m_listReads.at(std::countr_zero(static_cast<unsigned>(list)));
}

ClassesPage::ListStatus& ClassesPage::statusOf(List list) {
    return m_listStatus.at(std::countr_zero(static_cast<unsigned>(list)));
}

const ClassesPage::ListStatus& ClassesPage::listStatus(List list) const {
    return m_listStatus.at(std::countr_zero(static_cast<unsigned>(list)));
}

QCoro::Task<> ClassesPage::loadBackendData() {
    if (!m_repository)
        co_return;
    m_readLists |= listsOf(currentTab());
    const qint64 load = m_loads.next();
    m_state.isLoading = true;
    changed();
    QCoro::Task<> reading =
        readLists(ClassesList | ApprovalsSummaryList | AcademicYearsList | m_readLists, load);
    co_await std::move(reading);
}

void ClassesPage::onTabChanged(int tab) {
    const Lists unread = listsOf(tab) & ~m_readLists;
    if (!m_repository || !unread)
        return;
    m_readLists |= unread;
    readLists(unread, 0);
}

QCoro::Task<> ClassesPage::readLists(Lists lists, qint64 load) {
    const QPointer<ClassesPage> self(this);
    AcademicsRepository& repository = *m_repository;
    const std::optional<qint64> branchId = m_state.selectedBranchId;
    LoadFailures failures;

    // The lists do not depend on each other: all are asked for at once and applied in the page's
    // order as they are awaited. The class subjects are those of the class already chosen; when the
    // classes answer settles on another one, they are asked for again.
    QString mappedClass = m_state.currentClass.id;
    const auto mappedOf = [&repository, &branchId](const QString& classId) {
        return [&repository, &branchId, classId] {
            return repository.fetchClassSubjectsOrThrow(classId, branchId);
        };
    };
    auto mappedRead = startRead(lists.testFlag(ClassSubjectsList) && !mappedClass.isEmpty(),
                                listReads(ClassSubjectsList), mappedOf(mappedClass));
    auto classesRead = startRead(lists.testFlag(ClassesList), listReads(ClassesList),
                                 [&] { return repository.fetchClassesOrThrow(branchId); });
    auto summaryRead =
        startRead(lists.testFlag(ApprovalsSummaryList) && isSchoolAdmin(), listReads(ApprovalsSummaryList),
                  [&] { return repository.fetchApprovalsSummaryOrThrow(); });
    auto pendingRead = startRead(lists.testFlag(PendingApprovalsList), listReads(PendingApprovalsList),
                                 [&] { return repository.fetchPendingApprovalItemsOrThrow(); });
    auto subjectsRead = startRead(lists.testFlag(SubjectsList), listReads(SubjectsList),
                                  [&] { return repository.fetchSubjectsOrThrow(); });
    auto periodsRead = startRead(lists.testFlag(PeriodsList), listReads(PeriodsList),
                                 [&] { return repository.fetchPeriodsOrThrow(); });
    auto yearsRead = startRead(lists.testFlag(AcademicYearsList), listReads(AcademicYearsList),
                               [&] { return repository.fetchAcademicYearsOrThrow(); });
    auto termsRead = startRead(lists.testFlag(TermsList), listReads(TermsList),
                               [&] { return repository.fetchTermsOrThrow(); });
    auto teachersRead = startRead(lists.testFlag(TeachersList), listReads(TeachersList),
                                  [&] { return repository.fetchTeachersOrThrow(); });
    for (const auto& [list, started] : {std::pair{ClassesList, classesRead.task.has_value()},
                                        std::pair{ApprovalsSummaryList, summaryRead.task.has_value()},
                                        std::pair{PendingApprovalsList, pendingRead.task.has_value()},
                                        std::pair{ClassSubjectsList, mappedRead.task.has_value()},
                                        std::pair{SubjectsList, subjectsRead.task.has_value()},
                                        std::pair{PeriodsList, periodsRead.task.has_value()},
                                        std::pair{AcademicYearsList, yearsRead.task.has_value()},
                                        std::pair{TermsList, termsRead.task.has_value()},
                                        std::pair{TeachersList, teachersRead.task.has_value()}}) {
        if (started)
            statusOf(list).reading = true;
    }

    auto classesAnswer =
        settleRead(classesRead, this, &statusOf(ClassesList), failures, QStringLiteral("classes"));
    auto classes = co_await std::move(classesAnswer);
    if (!self)
        co_return;
    if (classesRead.isLatest()) {
        m_school->settle();
        if (classes)
            m_state.classes = std::move(*classes);
        m_state.settleSelection();
        changed();
        // A class chosen meanwhile has fetched its own subjects: this answer would name the wrong
        // class. The syllabus tab may also have been opened since the load began.
        const QString classId = m_state.currentClass.id;
        const bool wanted = m_readLists.testFlag(ClassSubjectsList);
        if (classId.isEmpty()) {
            listReads(ClassSubjectsList).next();
            m_state.classSubjects.clear();
            m_state.classSubjectsClassId.clear();
            statusOf(ClassSubjectsList) = {};
        } else if (wanted && classId == mappedClass && mappedRead.task) {
            mappedRead.ticket = listReads(ClassSubjectsList).next();
        } else if (wanted) {
            mappedClass = classId;
            mappedRead = startRead(true, listReads(ClassSubjectsList), mappedOf(classId));
            statusOf(ClassSubjectsList).reading = true;
        }
    }

    auto summaryAnswer = settleRead(summaryRead, this, &statusOf(ApprovalsSummaryList), failures,
                                    QStringLiteral("approval counts"));
    auto summary = co_await std::move(summaryAnswer);
    if (!self)
        co_return;
    if (summary)
        m_state.approvalsSummary = *summary;
    auto pendingAnswer = settleRead(pendingRead, this, &statusOf(PendingApprovalsList), failures,
                                    QStringLiteral("pending approvals"));
    auto pending = co_await std::move(pendingAnswer);
    if (!self)
        co_return;
    if (pending)
        m_state.pendingApprovals = std::move(*pending);
    changed();

    auto mappedAnswer = settleRead(mappedRead, this, &statusOf(ClassSubjectsList), failures,
                                   QStringLiteral("class subjects"));
    auto mapped = co_await std::move(mappedAnswer);
    if (!self)
        co_return;
    if (mapped) {
        m_state.classSubjects = std::move(*mapped);
        m_state.classSubjectsClassId = mappedClass;
        changed();
    }

    auto subjectsAnswer =
        settleRead(subjectsRead, this, &statusOf(SubjectsList), failures, QStringLiteral("subjects"));
    auto subjects = co_await std::move(subjectsAnswer);
    if (!self)
        co_return;
    if (subjects)
        m_state.subjects = std::move(*subjects);
    auto periodsAnswer =
        settleRead(periodsRead, this, &statusOf(PeriodsList), failures, QStringLiteral("periods"));
    auto periods = co_await std::move(periodsAnswer);
    if (!self)
        co_return;
    if (periods)
        m_state.periods = std::move(*periods);
    auto yearsAnswer =
        settleRead(yearsRead, this, &statusOf(AcademicYearsList), failures, QStringLiteral("academic years"));
    auto years = co_await std::move(yearsAnswer);
    if (!self)
        co_return;
    if (years) {
        m_state.academicYears = std::move(*years);
        refillAcademicYears();
    }
    auto termsAnswer = settleRead(termsRead, this, &statusOf(TermsList), failures, QStringLiteral("terms"));
    auto terms = co_await std::move(termsAnswer);
    if (!self)
        co_return;
    if (terms)
        m_state.terms = std::move(*terms);
    auto teachersAnswer =
        settleRead(teachersRead, this, &statusOf(TeachersList), failures, QStringLiteral("teachers"));
    auto teachers = co_await std::move(teachersAnswer);
    if (!self)
        co_return;
    if (teachers)
        m_state.teachers = std::move(*teachers);

    const bool endsLoad = load != 0;
    if (endsLoad && !m_loads.isLatest(load))
        co_return;
    if (endsLoad)
        m_state.isLoading = false;
    changed();
    if (!failures.lists.isEmpty()) {
        SnackBar::show(this,
                       QStringLiteral("Failed to load %1 from the server: %2")
                           .arg(failures.lists.join(QStringLiteral(", ")), failures.firstError),
                       SnackBar::Kind::Error);
    }
    if (endsLoad)
        emit loadFinished();
}

void ClassesPage::selectClass(const QString& classId, const QString& sectionId) {
    const QString previous = m_state.currentClass.id;
    m_state.select(classId, sectionId);
    changed();
    if (m_state.currentClass.id != previous || m_state.classSubjectsClassId != m_state.currentClass.id)
        fetchSelectedClassSubjects();
}

QCoro::Task<> ClassesPage::fetchSelectedClassSubjects() {
    const QPointer<ClassesPage> self(this);
    const qint64 ticket = listReads(ClassSubjectsList).next();
    const QString classId = m_state.currentClass.id;
    // Until the syllabus tab is opened no class's subjects are read.
    const bool wanted = m_readLists.testFlag(ClassSubjectsList);
    m_state.classSubjects.clear();
    m_state.classSubjectsClassId = wanted ? classId : QString();
    // Another class's subjects: nothing of this class's list is known yet.
    const bool reading = m_repository && !classId.isEmpty() && wanted;
    statusOf(ClassSubjectsList) = {reading, false, false, {}};
    changed();
    if (!reading)
        co_return;
    auto mappedRead = attempt(m_repository->fetchClassSubjectsOrThrow(classId, m_state.selectedBranchId));
    Attempt<QList<ClassSubjectModel>> mapped = co_await std::move(mappedRead);
    if (!self || !listReads(ClassSubjectsList).isLatest(ticket))
        co_return;
    statusOf(ClassSubjectsList) = {false, mapped.value.has_value(), mapped.value.has_value(), mapped.error};
    if (!mapped.value) {
        changed();
        SnackBar::show(this, QStringLiteral("Failed to load class subjects from the server: ") + mapped.error,
                       SnackBar::Kind::Error);
        co_return;
    }
    m_state.classSubjects = std::move(*mapped.value);
    changed();
    emit classSubjectsLoaded();
}

QCoro::Task<> ClassesPage::loadCampuses() {
    if (!m_branchRepository)
        co_return;
    const QPointer<ClassesPage> self(this);
    const qint64 ticket = m_campusReads.next();
    QList<CampusBranchModel> branches;
    QString failure;
    try {
        QCoro::Task<QList<CampusBranchModel>> read = m_branchRepository->getBranches();
        branches = co_await std::move(read);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    if (!self || !m_campusReads.isLatest(ticket))
        co_return;
    if (!failure.isEmpty()) {
        // The campuses already listed stay; the filter is not emptied by a read that failed.
        SnackBar::show(this, QStringLiteral("Failed to load campuses from the server: ") + failure,
                       SnackBar::Kind::Error);
        co_return;
    }
    m_campuses.clear();
    for (CampusBranchModel& branch : branches) {
        bool isInteger = false;
        branch.id.trimmed().toLongLong(&isInteger);
        if (isInteger)
            m_campuses.append(std::move(branch));
        else
            qCWarning(lcClassesPage) << "A campus without a numeric id is left out of the filter.";
    }
    refillCampuses();
    emit campusesLoaded();
    // The chosen campus is no longer listed: the filter goes back to the whole school.
    if (m_state.selectedBranchId && m_campusBox->currentIndex() <= 0)
        chooseCampus(std::nullopt);
}

void ClassesPage::onAuthState() {
    if (!m_auth || !std::holds_alternative<AuthAuthenticated>(m_auth->state()))
        return;
    const QString school = schoolOf(m_auth);
    if (school != m_schoolId) {
        m_schoolId = school;
        m_school->switchSchool();
        return;
    }
    if (!isSchoolAdmin()) {
        m_state.selectedCampus = ClassesPageState::kAllCampuses;
        m_state.selectedBranchId.reset();
    }
    changed();
    loadCampuses();
    loadBackendData();
}

// --- filters ---

void ClassesPage::chooseCampus(std::optional<qint64> branchId) {
    QString label = ClassesPageState::kAllCampuses;
    if (branchId) {
        const auto listed =
            std::find_if(m_campuses.cbegin(), m_campuses.cend(), [&branchId](const auto& branch) {
                return branch.id.trimmed().toLongLong() == *branchId;
            });
        if (listed == m_campuses.cend())
            return;
        label = listed->name;
    }
    m_state.selectedCampus = label;
    m_state.selectedBranchId = branchId;
    const int index = branchId ? m_campusBox->findData(QVariant::fromValue(*branchId)) : 0;
    m_campusBox->setCurrentIndex(std::max(index, 0));
    changed();
    loadBackendData();
}

void ClassesPage::chooseAcademicYear(const QString& yearId) {
    const int index = m_yearBox->findData(yearId);
    if (index < 0)
        return;
    m_state.selectedAcademicYear = yearId;
    m_yearBox->setCurrentIndex(index);
    changed();
}

void ClassesPage::setRosterSearchQuery(const QString& text) {
    m_state.rosterSearchQuery = text.trimmed();
    emit stateChanged();
}

void ClassesPage::setSubjectSearchQuery(const QString& text) {
    m_state.subjectSearchQuery = text.trimmed();
    emit stateChanged();
}

void ClassesPage::setSubjectTypeFilter(const QString& type) {
    m_state.subjectTypeFilter = type;
    emit stateChanged();
}

void ClassesPage::setApprovalTypeFilter(const QString& type) {
    m_state.approvalTypeFilter = type;
    emit stateChanged();
}

void ClassesPage::onCampusActivated(int index) {
    const QVariant id = m_campusBox->itemData(index);
    chooseCampus(id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt);
}

void ClassesPage::onYearActivated(int index) {
    chooseAcademicYear(m_yearBox->itemData(index).toString());
}

void ClassesPage::refillAcademicYears() {
    const QSignalBlocker blocker(m_yearBox);
    m_yearBox->clear();
    for (const AcademicYearModel& year : m_state.academicYears) {
        m_yearBox->addItem(year.name +
                               (year.isActive ? QStringLiteral(" (Active)") : QStringLiteral(" (Archived)")),
                           year.id);
    }
    int chosen = m_yearBox->findData(m_state.selectedAcademicYear);
    if (chosen < 0 || m_state.selectedAcademicYear.isEmpty()) {
        const auto current = std::find_if(m_state.academicYears.cbegin(), m_state.academicYears.cend(),
                                          [](const AcademicYearModel& year) { return year.isCurrent; });
        chosen = current != m_state.academicYears.cend()
                     ? static_cast<int>(current - m_state.academicYears.cbegin())
                     : (m_state.academicYears.isEmpty() ? -1 : 0);
    }
    m_yearBox->setCurrentIndex(chosen);
    m_state.selectedAcademicYear = chosen < 0 ? QString() : m_yearBox->itemData(chosen).toString();
    m_yearBox->setEnabled(!m_state.academicYears.isEmpty());
}

void ClassesPage::refillCampuses() {
    const QSignalBlocker blocker(m_campusBox);
    m_campusBox->clear();
    m_campusBox->addItem(ClassesPageState::kAllCampuses);
    for (const CampusBranchModel& branch : m_campuses)
        m_campusBox->addItem(branch.name, QVariant::fromValue(branch.id.trimmed().toLongLong()));
    m_campusBox->setCurrentIndex(
        m_state.selectedBranchId ? m_campusBox->findData(QVariant::fromValue(*m_state.selectedBranchId)) : 0);
}

// --- layout ---

void ClassesPage::build() {
    setProperty("role", "page");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);
    column->addWidget(buildHeader());
    column->addWidget(buildFilters());
    buildTabs();
    column->addWidget(m_tabs, 1);
}

QWidget* ClassesPage::buildHeader() {
    auto* header = new PageHeading(QStringLiteral("Classes & Academic Sections"), this);
    m_subtitle = header->setSubtitle(
        QStringLiteral("Explore academic structure, multi-campus grade distribution, section capacities, and "
                       "student rosters."));
    m_viewTimetable = classesHeaderButton(QStringLiteral("calendar_month"), QStringLiteral("View Timetable"),
                                          "outlined", header);
    connect(m_viewTimetable, &QPushButton::clicked, this,
            [] { Navigation::go(QStringLiteral("/timetable")); });
    header->addAction(m_viewTimetable);
    m_createClass =
        classesHeaderButton(QStringLiteral("add"), QStringLiteral("Create Class"), "filled", header);
    connect(m_createClass, &QPushButton::clicked, this, &ClassesPage::createClassRequested);
    header->addAction(m_createClass);
    return header;
}

QWidget* ClassesPage::buildFilters() {
    // The filters wrap onto a second row rather than squeeze their captions on a narrow window.
    auto* bar = new QWidget(this);
    auto* flow = new FlowLayout(bar, 12);

    auto* year = new QWidget(bar);
    auto* yearRow = new QHBoxLayout(year);
    yearRow->setContentsMargins(0, 0, 0, 0);
    yearRow->setSpacing(8);
    yearRow->addWidget(dialogchrome::textLabel(QStringLiteral("Academic Year"), year, -1, 600, true));
    m_yearBox = new ChoiceBox(year);
    m_yearBox->setAccessibleName(QStringLiteral("Academic Year"));
    m_yearBox->setPlaceholderText(QStringLiteral("No academic years"));
    m_yearBox->setMinimumWidth(200);
    m_yearBox->setEnabled(false);
    connect(m_yearBox, &QComboBox::activated, this, &ClassesPage::onYearActivated);
    yearRow->addWidget(m_yearBox);
    flow->addWidget(year);

    m_campusChooser = new QWidget(bar);
    auto* chooserRow = new QHBoxLayout(m_campusChooser);
    chooserRow->setContentsMargins(0, 0, 0, 0);
    chooserRow->setSpacing(8);
    chooserRow->addWidget(
        dialogchrome::textLabel(QStringLiteral("Campus / Branch Filter"), m_campusChooser, -1, 600, true));
    m_campusBox = new ChoiceBox(m_campusChooser);
    m_campusBox->setAccessibleName(QStringLiteral("Campus / Branch Filter"));
    m_campusBox->setMinimumWidth(200);
    connect(m_campusBox, &QComboBox::activated, this, &ClassesPage::onCampusActivated);
    chooserRow->addWidget(m_campusBox);
    flow->addWidget(m_campusChooser);
    refillCampuses();

    m_campusBadge = pill(bar, &m_campusIcon);
    flow->addWidget(m_campusBadge->parentWidget());
    m_loadingRing = new ProgressRing(18, AppTheme::current().primary, bar);
    flow->addWidget(m_loadingRing);
    m_statusChip = pill(bar, &m_statusIcon);
    flow->addWidget(m_statusChip->parentWidget());
    return bar;
}

void ClassesPage::buildTabs() {
    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(true);
    tabstrip::keepInView(m_tabs->tabBar());
    for (int tab = 0; tab < kTabCount; ++tab) {
        auto* slot = new QWidget(m_tabs);
        auto* layout = new QVBoxLayout(slot);
        layout->setContentsMargins(0, 12, 0, 0);
        auto* placeholder = dialogchrome::textLabel(tabLabel(tab), slot, 2, 600, true);
        placeholder->setAlignment(Qt::AlignCenter);
        layout->addWidget(placeholder);
        m_slots.append(slot);
        m_placeholders.append(placeholder);
        m_tabs->addTab(slot, AppIcons::icon(kTabGlyphs.at(tab), AppTheme::current().primary), QString());
        tabstrip::setTitle(m_tabs->tabBar(), tab, tabLabel(tab));
    }
    m_approvalsBadge = dialogchrome::textLabel(QString(), m_tabs->tabBar(), -2, 700);
    const QColor badgeGround = AppTheme::current().error;
    m_approvalsBadge->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border-radius: 8px; "
                       "padding: 1px 7px;")
            .arg(AppTheme::css(readableink::on(Qt::white, badgeGround)), AppTheme::css(badgeGround)));
    m_approvalsBadge->hide();
}

void ClassesPage::changed() {
    render();
    emit stateChanged();
}

void ClassesPage::render() {
    const bool schoolAdmin = isSchoolAdmin();
    const bool branchAdmin = isBranchAdmin();

    m_createClass->setVisible(schoolAdmin || branchAdmin);
    m_createClass->setText(branchAdmin ? QStringLiteral("Request New Class")
                                       : QStringLiteral("Create Class"));
    m_viewTimetable->setVisible(!m_compact);
    const int lines = m_compact ? 2 : 4;
    m_subtitle->setMaximumHeight(m_subtitle->fontMetrics().lineSpacing() * lines);

    m_campusChooser->setVisible(schoolAdmin);
    m_campusBadge->parentWidget()->setVisible(!schoolAdmin);
    setPill(m_campusBadge, m_campusIcon, QStringLiteral("business"), AppTheme::current().primary,
            m_state.selectedCampus);
    m_loadingRing->setVisible(m_state.isLoading);
    m_statusChip->parentWidget()->setVisible(!m_state.isLoading);
    if (branchAdmin)
        setPill(m_statusChip, m_statusIcon, QStringLiteral("lock"), AppTheme::current().warning,
                QStringLiteral("Branch Scoped Session"));
    else
        setPill(m_statusChip, m_statusIcon, QStringLiteral("check_circle"), AppTheme::current().success,
                QStringLiteral("Server Authoritative Structure"));

    for (int tab = 0; tab < kTabCount; ++tab) {
        const QString label = tabLabel(tab);
        tabstrip::setTitle(m_tabs->tabBar(), tab, label);
        if (m_placeholders.at(tab))
            m_placeholders.at(tab)->setText(label);
    }
    const std::optional<int> pending = pendingTotal();
    tabstrip::setBadge(m_tabs->tabBar(), ApprovalsTab, m_approvalsBadge,
                       schoolAdmin && pending.value_or(0) > 0 ? QString::number(*pending) : QString());
}

void ClassesPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool compact = event->size().width() < kCompactWidth;
    if (compact != m_compact) {
        m_compact = compact;
        render();
    }
}
