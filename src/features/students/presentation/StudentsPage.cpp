#include "features/students/presentation/StudentsPage.h"

#include "core/di/ServiceLocator.h"
#include "core/errors/StateError.h"
#include "core/network/ConnectionReturnWatcher.h"
#include "core/network/FailureMessage.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "features/students/domain/StudentClassSource.h"
#include "features/students/presentation/StudentDialogs.h"
#include "features/students/presentation/StudentListModels.h"
#include "features/students/presentation/StudentsPageParts.h"
#include "ui/school/SchoolScope.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/DirectoryRowDelegate.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/PageHeading.h"
#include "ui/widgets/SnackBar.h"
#include "ui/widgets/TabStrip.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace studentspage;

Q_LOGGING_CATEGORY(lcStudentsPage, "app.students.page")

namespace {
QPushButton* headerButton(const QString& text, const char* variant, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setProperty("variant", QString::fromLatin1(variant));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A read through the repository, or the failure of a page that has none.
template <typename Rows>
QCoro::Task<Rows> readFrom(StudentRemoteRepository* repository,
                           std::function<QCoro::Task<Rows>(StudentRemoteRepository&)> fetch) {
    if (!repository)
        throw StateError(QStringLiteral("the student directory is not available"));
    auto fetchTask = fetch(*repository);
    co_return co_await std::move(fetchTask);
}

QCoro::Task<QList<StudentClassChoice>> readClasses(StudentClassSource* source) {
    co_return co_await source->fetchClasses();
}

} // namespace

StudentsPage::StudentsPage(int initialTab, QWidget* parent)
    : QWidget(parent)
    , m_initialTab(initialTab) {
    ServiceLocator& locator = ServiceLocator::instance();
    if (locator.isRegistered<StudentRemoteRepository>())
        m_studentRepo = &locator.get<StudentRemoteRepository>();
    if (locator.isRegistered<StudentClassSource>())
        m_classSource = &locator.get<StudentClassSource>();
    m_students = new ReadState<QList<StudentRemoteModel>>(this);
    m_enrollments = new ReadState<QList<EnrollmentRemoteModel>>(this);
    m_parents = new ReadState<QList<ParentRemoteModel>>(this);
    m_reads[DirectoryTab] = m_students;
    m_reads[EnrollmentsTab] = m_enrollments;
    m_reads[ParentsTab] = m_parents;
    m_classes = new ReadState<QList<StudentClassChoice>>(this);
    build();
    const int tab = std::clamp(initialTab, 0, 2);
    m_tabs->setCurrentIndex(tab);
    connect(m_tabs, &QTabWidget::currentChanged, this, &StudentsPage::onTabChanged);
    m_school = new SchoolScope(this);
    for (ReadStatus* read : m_reads)
        m_school->track(read);
    m_school->track(m_classes);
    m_school->holdWrites({m_enroll});
    connect(m_school, &SchoolScope::cleared, this, &StudentsPage::clearSchoolData);
    connect(m_school, &SchoolScope::reloadRequested, this, &StudentsPage::reloadSchoolData);
    if (locator.isRegistered<AuthBloc>()) {
        m_auth = &locator.get<AuthBloc>();
        m_workplace = workplaceKey(m_auth->state());
        connect(m_auth, &AuthBloc::stateChanged, this, &StudentsPage::onAuthState);
    }
    connect(new ConnectionReturnWatcher(this), &ConnectionReturnWatcher::connectionReturned, this,
            &StudentsPage::reloadFailedLists);
    loadClassesCache();
    fetchStudents();
    if (tab == EnrollmentsTab)
        fetchEnrollments();
    if (tab == ParentsTab)
        fetchParents();
}

void StudentsPage::setInitialTab(int tab) {
    if (tab == m_initialTab)
        return;
    m_initialTab = tab;
    const int clamped = std::clamp(tab, 0, 2);
    if (m_tabs->currentIndex() != clamped)
        m_tabs->setCurrentIndex(clamped); // announces the change, which loads the tab
    else
        onTabChanged(clamped);
}

int StudentsPage::currentTab() const {
    return m_tabs->currentIndex();
}

// A tab whose list was never read, or whose last read failed, reads it on being shown.
void StudentsPage::onTabChanged(int index) {
    if (index < 0 || index > 2)
        return;
    const ReadStatus* read = m_reads[index];
    if (!read->isCurrent() && !read->isReading())
        fetchTab(index);
}

void StudentsPage::refresh() {
    fetchTab(m_tabs->currentIndex());
}

void StudentsPage::fetchTab(int tab) {
    switch (tab) {
    case DirectoryTab:
        fetchStudents();
        break;
    case EnrollmentsTab:
        fetchEnrollments();
        break;
    case ParentsTab:
        fetchParents();
        break;
    default:
        break;
    }
}

void StudentsPage::onAuthState() {
    if (!std::holds_alternative<AuthAuthenticated>(m_auth->state()))
        return;
    const QString workplace = workplaceKey(m_auth->state());
    if (workplace != m_workplace) {
        m_workplace = workplace;
        m_school->switchSchool();
        return;
    }
    reloadSchoolData();
}

// Another school: nothing the old one showed may stay, and its pending answers are dropped.
void StudentsPage::clearSchoolData() {
    m_selectedClassId.reset();
    m_selectedEnrollmentClassId.reset();
    m_studentModel->setStudents({});
    m_enrollmentModel->setEnrollments({});
    m_parentModel->setParents({});
    refillClassChoices();
    render();
}

void StudentsPage::reloadSchoolData() {
    loadClassesCache();
    fetchStudents();
    if (m_tabs->currentIndex() == EnrollmentsTab)
        fetchEnrollments();
    else if (m_tabs->currentIndex() == ParentsTab)
        fetchParents();
}

// The server is back: each list whose last read failed reads again, with the classes, which were
// most likely out of reach too. Lists that were read stay as they are.
void StudentsPage::reloadFailedLists() {
    const auto failed = [this](Tab tab) { return m_reads[tab]->phase() == ReadStatus::Phase::Failed; };
    const bool students = failed(DirectoryTab);
    const bool enrollments = failed(EnrollmentsTab);
    const bool parents = failed(ParentsTab);
    if (!students && !enrollments && !parents && m_classes->isCurrent())
        return;
    loadClassesCache();
    if (students)
        fetchStudents();
    if (enrollments)
        fetchEnrollments();
    if (parents)
        fetchParents();
}

QCoro::Task<> StudentsPage::loadClassesCache() {
    if (!m_classSource)
        co_return;
    QPointer<StudentsPage> self(this);
    // A failed read keeps the filter's choices; the count drawn from them is unknown until a read
    // succeeds.
    QCoro::Task<bool> reading = m_classes->read([source = m_classSource] { return readClasses(source); });
    const bool landed = co_await std::move(reading);
    if (!self || !landed)
        co_return;
    if (m_classes->isCurrent())
        refillClassChoices();
    else
        qCWarning(lcStudentsPage) << "The classes could not be read:" << m_classes->failureReason();
    render();
    emit classesLoaded();
}

QList<StudentClassChoice> StudentsPage::classes() const {
    return m_classes->value() ? *m_classes->value() : QList<StudentClassChoice>();
}

template <typename Rows>
QCoro::Task<> StudentsPage::loadList(ReadState<Rows>* read,
                                     std::function<QCoro::Task<Rows>(StudentRemoteRepository&)> fetch,
                                     std::function<void(Rows)> show, void (StudentsPage::*loaded)()) {
    QPointer<StudentsPage> self(this);
    render();
    QCoro::Task<bool> reading =
        read->read([repository = m_studentRepo, fetch] { return readFrom<Rows>(repository, fetch); });
    const bool landed = co_await std::move(reading);
    if (!self || !landed)
        co_return;
    m_school->settle();
    if (read->isCurrent())
        show(*read->value());
    render();
    emit(this->*loaded)();
}

QCoro::Task<> StudentsPage::fetchStudents() {
    const StudentQuery query{m_studentSearch->text().trimmed(), m_selectedClassId, std::nullopt,
                             m_selectedStatus};
    return loadList<QList<StudentRemoteModel>>(
        m_students, [query](StudentRemoteRepository& repository) { return repository.readStudents(query); },
        [this](QList<StudentRemoteModel> rows) { m_studentModel->setStudents(std::move(rows)); },
        &StudentsPage::studentsLoaded);
}

QCoro::Task<> StudentsPage::fetchEnrollments() {
    const std::optional<QString> classId = m_selectedEnrollmentClassId;
    return loadList<QList<EnrollmentRemoteModel>>(
        m_enrollments,
        [classId](StudentRemoteRepository& repository) { return repository.fetchEnrollments(classId); },
        [this](QList<EnrollmentRemoteModel> rows) { m_enrollmentModel->setEnrollments(std::move(rows)); },
        &StudentsPage::enrollmentsLoaded);
}

QCoro::Task<> StudentsPage::fetchParents() {
    const QString search = m_parentSearch->text().trimmed();
    return loadList<QList<ParentRemoteModel>>(
        m_parents, [search](StudentRemoteRepository& repository) { return repository.fetchParents(search); },
        [this](QList<ParentRemoteModel> rows) { m_parentModel->setParents(std::move(rows)); },
        &StudentsPage::parentsLoaded);
}

void StudentsPage::build() {
    setProperty("role", "page");
    m_studentModel = new StudentListModel(this);
    m_enrollmentModel = new EnrollmentListModel(this);
    m_parentModel = new ParentListModel(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(16);
    column->addWidget(buildHeader());
    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(true);
    m_tabs->addTab(buildDirectoryTab(), QString());
    m_tabs->addTab(buildEnrollmentsTab(), QString());
    m_tabs->addTab(buildParentsTab(), QString());
    const QStringList titles{QStringLiteral("Students Directory"), QStringLiteral("Enrollments & Roster"),
                             QStringLiteral("Parents & Guardians")};
    tabstrip::keepInView(m_tabs->tabBar());
    for (int tab = 0; tab < 3; ++tab) {
        tabstrip::setTitle(m_tabs->tabBar(), tab, titles.at(tab));
        auto* count = dialogchrome::textLabel(QString(), m_tabs->tabBar(), -2, 700);
        count->hide();
        m_tabCounts.append(count);
    }
    column->addWidget(m_tabs, 1);
    refillClassChoices();
    AppThemeController::follow(this, [this] { applyTheme(); });
    for (ReadStatus* read : m_reads)
        connect(read, &ReadStatus::changed, this, &StudentsPage::showReadInBadge);
    connect(m_tabs, &QTabWidget::currentChanged, this, &StudentsPage::showReadInBadge);
    render();
}

QWidget* StudentsPage::buildHeader() {
    auto* header = new PageHeading(QStringLiteral("Students & Parents Hub"), this);
    m_headerIcon = dialogchrome::iconLabel(QStringLiteral("people"), AppTheme::current().primary, 28, header);
    m_headerIcon->setFixedSize(48, 48);
    header->setIcon(m_headerIcon);
    m_liveBadge = dialogchrome::textLabel(QStringLiteral("Live Cloud API"), header, -2, 700);
    m_liveBadge->setObjectName(QStringLiteral("liveBadge"));
    header->addBadge(m_liveBadge);
    header->setSubtitle(
        QStringLiteral("Real-time student directory, class enrollments, and parent portal management on ") +
        kCloudName);
    m_refresh = headerButton(QStringLiteral("Refresh"), "outlined", header);
    m_enroll = headerButton(QStringLiteral("Enroll Student"), "filled", header);
    header->addAction(m_refresh);
    header->addAction(m_enroll);
    connect(m_refresh, &QPushButton::clicked, this, &StudentsPage::refresh);
    connect(m_enroll, &QPushButton::clicked, this, &StudentsPage::showEnrollStudentDialog);
    return header;
}

QWidget* StudentsPage::makeListPanel(Tab tab, const QString& reasonPrefix, QWidget* content,
                                     ActionEmptyState* empty, QListView* list,
                                     DirectoryRowDelegate* delegate) {
    auto* panel = cardPanel(content);
    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(1, 1, 1, 1);
    auto* view = new ListStateView(list, empty,
                                   {QStringLiteral("Unable to Fetch Live Data from Server"),
                                    QStringLiteral("Retry Connection"), reasonPrefix},
                                   panel);
    // The rows shown are the read's rows: the filters are the server's.
    const auto rows = [list] { return list->model()->rowCount(); };
    view->follow(m_reads[tab], rows, rows);
    panelColumn->addWidget(view);
    m_states[tab] = {view, empty, list, delegate};
    connect(view, &ListStateView::retryRequested, this, [this, tab] { fetchTab(tab); });
    return panel;
}

QWidget* StudentsPage::buildDirectoryTab() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(14);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(10);
    m_studentSearch = new QLineEdit(content);
    m_studentSearch->setPlaceholderText(
        QStringLiteral("Search by student name, admission number, roll no, or email..."));
    m_studentSearchIcon = m_studentSearch->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_studentClear = m_studentSearch->addAction(QIcon(), QLineEdit::TrailingPosition);
    bar->addWidget(m_studentSearch, 1);
    m_classFilter = new ChoiceBox(content);
    m_classFilter->setPlaceholderText(QStringLiteral("All Classes"));
    m_classFilter->setMinimumWidth(180);
    bar->addWidget(m_classFilter);
    m_statusFilter = new ChoiceBox(content);
    m_statusFilter->setPlaceholderText(QStringLiteral("All Statuses"));
    m_statusFilter->addItem(QStringLiteral("All Statuses"));
    for (const auto& [code, label] : studentStatusChoices())
        m_statusFilter->addItem(label, code);
    m_statusFilter->setCurrentIndex(-1);
    bar->addWidget(m_statusFilter);
    m_studentGo =
        dialogchrome::iconButton(QStringLiteral("arrow_forward"), QStringLiteral("Search Online"), content);
    bar->addWidget(m_studentGo);
    column->addLayout(bar);
    column->addWidget(buildFigures());

    auto* empty = new ActionEmptyState(QStringLiteral("person_search"),
                                       QStringLiteral("No Students Found on Live Cloud Server"),
                                       QStringLiteral("No student matches your current search or filters."),
                                       QStringLiteral("Enroll New Student"), content);
    auto* delegate = new DirectoryRowDelegate(
        {{QStringLiteral("visibility"), QStringLiteral("View Profile"), {}},
         {QStringLiteral("key"), QStringLiteral("Send Portal Credentials"), QColor(0xF1, 0x8F, 0x00)},
         {QStringLiteral("edit"), QStringLiteral("Edit Student"), {}},
         {QStringLiteral("delete"), QStringLiteral("Delete Student"), AppTheme::current().error}},
        true, true);
    QListView* list = directoryList(m_studentModel, delegate, content);
    column->addWidget(makeListPanel(DirectoryTab,
                                    QStringLiteral("Failed to load students from cloud server: "), content,
                                    empty, list, delegate),
                      1);

    connect(m_studentSearch, &QLineEdit::returnPressed, this, &StudentsPage::fetchStudents);
    connect(m_studentClear, &QAction::triggered, this, [this] {
        m_studentSearch->clear();
        fetchStudents();
    });
    connect(m_studentGo, &QToolButton::clicked, this, &StudentsPage::fetchStudents);
    connect(m_classFilter, &QComboBox::activated, this, [this] {
        const QString id = m_classFilter->currentData().toString();
        m_selectedClassId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
        if (!m_selectedClassId)
            m_classFilter->setCurrentIndex(-1);
        fetchStudents();
    });
    connect(m_statusFilter, &QComboBox::activated, this, [this] {
        const QString code = m_statusFilter->currentData().toString();
        m_selectedStatus = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
        if (!m_selectedStatus)
            m_statusFilter->setCurrentIndex(-1);
        fetchStudents();
    });
    connect(empty, &ActionEmptyState::actionRequested, this, &StudentsPage::showEnrollStudentDialog);
    connect(delegate, &DirectoryRowDelegate::rowClicked, this, &StudentsPage::showStudentDetailsDialog);
    connect(delegate, &DirectoryRowDelegate::buttonClicked, this, [this](int row, int button) {
        switch (button) {
        case 0:
            showStudentDetailsDialog(row);
            break;
        case 1:
            sendStudentCredentials(row);
            break;
        case 2:
            showEditStudentDialog(row);
            break;
        default:
            confirmDeleteStudent(row);
            break;
        }
    });
    return content;
}

QWidget* StudentsPage::buildFigures() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const QList<std::tuple<QString, QString, QColor>> cards{
        {QStringLiteral("Total Enrolled Students"), QStringLiteral("school"), QColor(0x0F, 0x62, 0xFE)},
        {QStringLiteral("Active Students"), QStringLiteral("verified_user"), QColor(0x19, 0x80, 0x38)},
        {QStringLiteral("Registered Classes"), QStringLiteral("class"), QColor(0xF1, 0x8F, 0x00)},
        {QStringLiteral("Active Guardians"), QStringLiteral("family_restroom"), QColor(0x8A, 0x3F, 0xFC)}};
    for (const auto& [label, glyph, accent] : cards) {
        auto* card = cardPanel(row);
        auto* cardRow = new QHBoxLayout(card);
        cardRow->setContentsMargins(14, 12, 14, 12);
        cardRow->setSpacing(12);
        auto* icon = dialogchrome::iconLabel(glyph, accent, 22, card);
        icon->setFixedSize(40, 40);
        icon->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 10px;").arg(AppTheme::tint(accent)));
        cardRow->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* value = dialogchrome::textLabel(ListStateView::countText(std::nullopt), card, 4, 700);
        texts->addWidget(value);
        auto* caption = dialogchrome::textLabel(label, card, -2, 400, true);
        // Four cards share a narrow window: the caption takes a second line rather than being cut.
        caption->setWordWrap(true);
        texts->addWidget(caption);
        cardRow->addLayout(texts, 1);
        layout->addWidget(card, 1);
        m_figures.append({label, value});
    }
    return row;
}

QString StudentsPage::figure(const QString& label) const {
    for (const auto& [name, value] : m_figures) {
        if (name == label)
            return value->text();
    }
    return {};
}

void StudentsPage::refillClassChoices() {
    const auto refill = [this](QComboBox* box, const QString& allText, const std::optional<QString>& chosen) {
        box->clear();
        box->addItem(allText);
        for (const StudentClassChoice& item : classes())
            box->addItem(item.name, item.id);
        if (!chosen) {
            box->setCurrentIndex(-1);
            return;
        }
        // A chosen class the new list lacks stays chosen and is still sent.
        if (box->findData(*chosen) < 0)
            box->addItem(QStringLiteral("Class ") + *chosen, *chosen);
        box->setCurrentIndex(box->findData(*chosen));
    };
    refill(m_classFilter, QStringLiteral("All Academic Classes"), m_selectedClassId);
    refill(m_enrollmentClassFilter, QStringLiteral("All Enrolled Classes"), m_selectedEnrollmentClassId);
}

QWidget* StudentsPage::shownState(int tab) const {
    const TabStates& states = m_states[tab];
    QWidget* shown = states.view->shownPage();
    return shown == states.view->rowsPage() ? states.list : shown;
}

QWidget* StudentsPage::loadingState(int tab) const {
    return m_states[tab].view->loadingPage();
}

RetryState* StudentsPage::errorState(int tab) const {
    return m_states[tab].view->failedPage();
}

ActionEmptyState* StudentsPage::emptyState(int tab) const {
    return m_states[tab].empty;
}

QListView* StudentsPage::list(int tab) const {
    return m_states[tab].list;
}

DirectoryRowDelegate* StudentsPage::rowDelegate(int tab) const {
    return m_states[tab].delegate;
}

QString StudentsPage::tabCountText(int tab) const {
    QLabel* count = m_tabCounts.value(tab);
    return count && !count->isHidden() ? count->text() : QString();
}

void StudentsPage::render() {
    for (int tab = 0; tab < 3; ++tab) {
        ListStateView* view = m_states[tab].view;
        view->refresh();
        // Rows kept from an earlier read have no current count; a list never read has no pill.
        const int shown = m_states[tab].list->model()->rowCount();
        QString pill;
        if (view->knownCount())
            pill = *view->knownCount() > 0 ? ListStateView::countText(view->knownCount()) : QString();
        else if (shown > 0 && view->shownPage() == view->rowsPage())
            pill = ListStateView::countText(std::nullopt);
        tabstrip::setBadge(m_tabs->tabBar(), tab, m_tabCounts[tab], pill);
    }
    // Each figure is drawn from one list and is unknown while that list's last read did not succeed.
    const auto& rows = m_studentModel->students();
    const std::optional<int> students = m_states[DirectoryTab].view->knownCount();
    const std::optional<int> active =
        students ? std::optional<int>(static_cast<int>(
                       std::count_if(rows.cbegin(), rows.cend(), &StudentListModel::countsAsActive)))
                 : std::nullopt;
    // Requested classes are listed for the filters but are not the school's until approved, as
    // the dashboard's report counts them.
    const std::optional<int> classes =
        m_classes->isKnown() ? std::optional<int>(static_cast<int>(
                                   std::ranges::count_if(*m_classes->value(), &StudentClassChoice::approved)))
                             : std::nullopt;
    const std::optional<int> parents = m_states[ParentsTab].view->knownCount();
    const QList<std::optional<int>> values{students, active, classes, parents};
    for (qsizetype i = 0; i < m_figures.size(); ++i)
        m_figures[i].second->setText(ListStateView::countText(values[i]));
    // The clear icons follow the text the fields held when the page last changed.
    m_studentClear->setVisible(!m_studentSearch->text().isEmpty());
    m_parentClear->setVisible(!m_parentSearch->text().isEmpty());
}
