/*
 * Puts together the classes page and keeps its header, filters and tab titles in step with the
 * reads, the signed-in role and the school. Changes mostly arrive as signals from ClassesReads,
 * SchoolScope and AuthBloc and end in changed(), which renders the page and then emits
 * stateChanged(). Campus and role changes also start a load, while search texts and type filters
 * are just stored and announced. The constructor's order matters: the reader must exist before the
 * widgets are built, and the widgets before any signal handler or render() touches them.
 */
#include "features/academics/presentation/ClassesPage.h"

#include "core/di/ServiceLocator.h"
#include "core/navigation/Navigation.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/domain/AcademicRoles.h"
#include "features/academics/presentation/classes/ApprovalsHubTab.h"
#include "features/academics/presentation/classes/ClassDialog.h"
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
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/LazyTabs.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/PageHeading.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/SnackBar.h"
#include "ui/widgets/TabStrip.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Indexed by tab number in buildTabs(), so the order must follow the Tab enum and there must be an
// entry for each of the kTabCount tabs.
const QStringList kTabGlyphs = {QStringLiteral("class"),    QStringLiteral("menu_book"),
                                QStringLiteral("approval"), QStringLiteral("library_books"),
                                QStringLiteral("schedule"), QStringLiteral("event")};

// An empty id means no bloc or no session. onAuthState() compares this value with the stored one
// to notice a change of school.
QString schoolOf(const AuthBloc* auth) {
    const AuthSession* session = auth ? auth->session() : nullptr;
    return session ? session->tenant.id : QString();
}

QPushButton* classesHeaderButton(const QString& glyph, const QString& text, const char* variant,
                                 QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setProperty("variant", QString::fromLatin1(variant));
    // A filled button has the primary colour behind its icon, so the icon takes the colour meant
    // to lie on it.
    const bool filled = QString::fromLatin1(variant) == QLatin1String("filled");
    button->setIcon(AppIcons::icon(glyph, filled ? &ThemeColors::onPrimary : &ThemeColors::primary));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A rounded badge of an icon and a text; answers the text label, whose parent is the badge.
QLabel* pill(QWidget* parent, QLabel** icon) {
    auto* frame = new QFrame(parent);
    // The style below selects by this object name, which keeps the background and radius off the
    // labels inside the frame.
    frame->setObjectName(QStringLiteral("pill"));
    themedstyle::set(frame, [](const ThemeColors& theme) {
        return QStringLiteral("#pill { background: %1; border-radius: 12px; }")
            .arg(AppTheme::tint(theme.primary));
    });
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 4, 12, 4);
    row->setSpacing(6);
    *icon = new QLabel(frame);
    row->addWidget(*icon);
    auto* text = dialogchrome::textLabel(QString(), frame, -1, 600);
    row->addWidget(text);
    return text;
}

// The glyph's colour is passed as a theme role rather than a fixed colour, so callers name a
// ThemeColors member such as &ThemeColors::error.
void setPill(QLabel* text, QLabel* icon, const QString& glyph, ThemeRole color, const QString& value) {
    text->setText(value);
    AppIcons::show(icon, glyph, color, 16);
}
} // namespace

// Works in a fixed order: sources, reader, widgets, school scope, signal connections, first tab,
// first render and finally the first reads. Moving the reads earlier could let an answer arrive
// before its handler is connected.
ClassesPage::ClassesPage(int initialTab, QWidget* parent)
    : QWidget(parent)
    , m_initialTab(initialTab) {
    ServiceLocator& locator = ServiceLocator::instance();
    ClassesReads::Sources sources;
    if (locator.isRegistered<StudentRemoteRepository>())
        sources.students = &locator.get<StudentRemoteRepository>();
    if (locator.isRegistered<AcademicsRepository>())
        m_repository = sources.academics = &locator.get<AcademicsRepository>();
    if (locator.isRegistered<BranchRemoteRepository>())
        sources.campuses = &locator.get<BranchRemoteRepository>();
    // Created before build(), because refillCampuses() and tabLabel() already ask the reader while
    // the widgets are being made.
    m_reads = new ClassesReads(sources, this);
    m_tabs = new QTabWidget(this);
    {
        // No tab is built while the page is put together: the one shown is built once its reads and
        // school are wired, and each other one when it is first opened.
        const QSignalBlocker quiet(m_tabs);
        build();
        // A tab number outside the range is brought to the nearest end: 9 opens tab 5 and -1 opens
        // tab 0.
        m_tabs->setCurrentIndex(std::clamp(initialTab, 0, kTabCount - 1));
    }
    m_school = new SchoolScope(this);
    for (ReadStatus* read : m_reads->all())
        m_school->track(read);
    // Needs the button that build() made. changed() calls settle() once the structure's read has
    // ended.
    m_school->holdWrites({m_createClass});
    connect(m_school, &SchoolScope::cleared, this, [this] {
        m_reads->forget();
        // The branch and the state are reset before the refills, since these read them to decide
        // which entry to select. changed() comes last so that listeners see the emptied page as a
        // whole.
        m_reads->setBranch(std::nullopt);
        m_state = ClassesPageState();
        refillCampuses();
        refillAcademicYears();
        changed();
    });
    connect(m_school, &SchoolScope::reloadRequested, this, [this] {
        // The campuses have a read call of their own, made beside the load here, at construction
        // and after an authentication change.
        m_reads->readCampuses();
        loadBackendData();
    });
    if (locator.isRegistered<AuthBloc>()) {
        m_auth = &locator.get<AuthBloc>();
        // Remembered now so that the first authenticated state for this same school is not
        // mistaken for a switch.
        m_schoolId = schoolOf(m_auth);
        connect(m_auth, &AuthBloc::stateChanged, this, &ClassesPage::onAuthState);
    }
    connect(m_reads, &ClassesReads::changed, this, &ClassesPage::changed);
    connect(m_reads, &ClassesReads::loadFinished, this, &ClassesPage::loadFinished);
    // The cast holds because buildFilters() creates this box as a ChoiceBox; the field has the
    // base type. Making it a plain QComboBox there would break this line without a compile error.
    static_cast<ChoiceBox*>(m_yearBox)->followRead(m_reads->academicYears(),
                                                   QStringLiteral("academic years"));
    connect(m_reads->academicYears(), &ReadStatus::changed, this, &ClassesPage::refillAcademicYears);
    connect(m_reads->campuses(), &ReadStatus::changed, this, &ClassesPage::onCampusesRead);
    // The signal blocker above kept the tab change quiet, so the starting tab's content is asked
    // for by hand.
    m_lazyTabs->content(currentTab());
    // Covers later tab changes; the starting tab's lists are requested by the load below.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) { m_reads->want(listsOf(tab)); });
    render();
    m_reads->readCampuses();
    // The returned task is dropped. A QCoro task starts at once and runs on without its handle, so
    // the constructor does not wait for the answers; they come through the signals connected
    // above.
    loadBackendData();
}

ClassesPage::~ClassesPage() = default;

void ClassesPage::setInitialTab(int tab) {
    // Compared with the last requested tab, not the one on show. If the page was opened with 2 and
    // the user moved to 4, another call with 2 leaves them on 4.
    if (tab == m_initialTab)
        return;
    m_initialTab = tab;
    // If the shown tab changes here, the currentChanged handler passes its lists to want(), just
    // as for a click.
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
    const ReadState<ApprovalsSummaryModel>& summary = *m_reads->approvalsSummary();
    // Two ways lead to "unknown": the summary's read is not known, or it is known but carries no
    // total. Neither is turned into 0, which would claim that nothing is pending.
    return summary.isKnown() ? summary.value()->totalPending : std::nullopt;
}

QString ClassesPage::tabLabel(int tab) const {
    switch (tab) {
    case ClassesTab:
        return QStringLiteral("Classes & Sections");
    case SyllabusTab:
        return QStringLiteral("Class Syllabus & Faculty");
    case ApprovalsTab:
        // The count appears for school admins; other roles get a title without a number. Because
        // the role and the count can change, render() asks for the titles again.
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

QWidget* ClassesPage::tabContent(int tab) const {
    return m_lazyTabs->content(tab);
}

QWidget* ClassesPage::buildTab(int tab) {
    switch (tab) {
    case ClassesTab:
        return new ClassesSectionsTab(this);
    case SyllabusTab:
        return new ClassSyllabusTab(this);
    case ApprovalsTab:
        return new ApprovalsHubTab(this);
    case CatalogTab:
        return new SubjectCatalogTab(this);
    case PeriodsTab:
        return new PeriodListTab(this);
    // Takes TermsTab and any other number, so a new tab needs its own case here as well as in
    // tabLabel(), listsOf() and kTabGlyphs.
    default:
        return new TermListTab(this);
    }
}

void ClassesPage::openCreateClassDialog() {
    // The role is tested again at the moment of the call, since this method is public and does not
    // depend on the button being visible. The dialog gets the page as its constructor argument.
    if (isSchoolAdmin() || isBranchAdmin())
        (new ClassDialog(this))->open();
}

// --- reading ---

ClassesReads::Lists ClassesPage::listsOf(int tab) {
    // The flags are combined with |, and a tab without a case, such as ClassesTab, adds nothing to
    // the lists every load reads.
    switch (tab) {
    case SyllabusTab:
        // Its mapping dialog chooses from the catalog's subjects and the teachers.
        return ClassesReads::ClassSubjects | ClassesReads::Subjects | ClassesReads::Teachers;
    case ApprovalsTab:
        return ClassesReads::PendingApprovals;
    case CatalogTab:
        return ClassesReads::Subjects;
    case PeriodsTab:
        return ClassesReads::Periods;
    case TermsTab:
        return ClassesReads::Terms;
    default:
        return {};
    }
}

QCoro::Task<> ClassesPage::loadBackendData() {
    // Set before load() starts, so that this load goes by the role the user has now.
    m_reads->setCountsWanted(isSchoolAdmin());
    // Asks for the shown tab's lists at the moment of the call. No member is touched after the
    // wait, so the rest of this coroutine does not depend on the page.
    QCoro::Task<> loading = m_reads->load(listsOf(currentTab()));
    co_await std::move(loading);
}

void ClassesPage::selectClass(const QString& classId, const QString& sectionId) {
    m_reads->select(classId, sectionId);
}

// Runs at each change of the campuses' read, so it must sort out the phases itself: a failure is
// reported, an answer that is not current is passed over, and a current one refills the filter.
void ClassesPage::onCampusesRead() {
    const ReadState<QList<CampusBranchModel>>& campuses = *m_reads->campuses();
    if (campuses.phase() == ReadStatus::Phase::Failed) {
        // The filter keeps the campuses it listed; only this message says the read failed.
        SnackBar::show(this,
                       QStringLiteral("Failed to load campuses from the server: ") + campuses.failureReason(),
                       SnackBar::Kind::Error);
        return;
    }
    if (!campuses.isCurrent())
        return;
    // Refilling looks up the chosen branch again and leaves the box at -1 when it is gone, which
    // is what the test below detects. Index 0 is the entry for all campuses.
    refillCampuses();
    // The chosen campus is no longer listed: the filter goes back to the whole school.
    if (m_reads->branch() && m_campusBox->currentIndex() <= 0)
        chooseCampus(std::nullopt);
}

void ClassesPage::onAuthState() {
    // Other authentication states, such as signing out, leave the page as it is.
    if (!m_auth || !std::holds_alternative<AuthAuthenticated>(m_auth->state()))
        return;
    const QString school = schoolOf(m_auth);
    if (school != m_schoolId) {
        // Stored before the switch, so a repeated state for the same school takes the ordinary
        // path below. This branch returns without loading, because clearing and reloading are done
        // in the handlers of SchoolScope's cleared and reloadRequested signals.
        m_schoolId = school;
        m_school->switchSchool();
        return;
    }
    // In the same school the role may still have changed. Without school admin rights the campus
    // chooser is hidden, so a campus filter left over from before could not be undone by the user.
    if (!isSchoolAdmin()) {
        m_state.selectedCampus = ClassesPageState::kAllCampuses;
        m_reads->setBranch(std::nullopt);
    }
    // Shows the new role's buttons and titles at once, before the reads below answer.
    changed();
    m_reads->readCampuses();
    loadBackendData();
}

// --- filters ---

void ClassesPage::chooseCampus(std::optional<qint64> branchId) {
    QString label = ClassesPageState::kAllCampuses;
    if (branchId) {
        // The id is checked against the listed campuses first; one that is not listed returns
        // before the state, the reader or the box is touched.
        const QList<CampusBranchModel>& campuses = campusBranches();
        const auto listed = std::find_if(campuses.cbegin(), campuses.cend(), [&branchId](const auto& branch) {
            // Branch ids are text, so they are trimmed and compared as numbers: " 12 " matches
            // branch 12.
            return branch.id.trimmed().toLongLong() == *branchId;
        });
        if (listed == campuses.cend())
            return;
        label = listed->name;
    }
    m_state.selectedCampus = label;
    m_reads->setBranch(branchId);
    // Entry 0 stands for all campuses. The lookup uses the same qint64 data that refillCampuses()
    // stored, and -1 from a failed lookup is raised to 0.
    const int index = branchId ? m_campusBox->findData(QVariant::fromValue(*branchId)) : 0;
    // Moving the box in code does not emit activated, the signal onCampusActivated() listens to,
    // so this does not call back into chooseCampus().
    m_campusBox->setCurrentIndex(std::max(index, 0));
    changed();
    // Started after setBranch(), so the load runs with the new branch.
    loadBackendData();
}

void ClassesPage::chooseAcademicYear(const QString& yearId) {
    // The year must already be an entry of the box; an unknown id leaves both the state and the
    // box unchanged.
    const int index = m_yearBox->findData(yearId);
    if (index < 0)
        return;
    m_state.selectedAcademicYear = yearId;
    m_yearBox->setCurrentIndex(index);
    // Renders and notifies the tabs but starts no load, unlike a change of campus.
    changed();
}

void ClassesPage::setRosterSearchQuery(const QString& text) {
    // Outer spaces are dropped, so a query of blanks counts as empty. Nothing that render() draws
    // depends on it, so the signal is emitted directly instead of through changed().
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
    // The entry for all campuses was added without data, so its QVariant is invalid and becomes
    // "no branch". Testing the data rather than the number keeps a branch id of 0 distinct from
    // it.
    chooseCampus(id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt);
}

void ClassesPage::onYearActivated(int index) {
    chooseAcademicYear(m_yearBox->itemData(index).toString());
}

void ClassesPage::refillAcademicYears() {
    const QList<AcademicYearModel>& years = m_reads->academicYears()->valueOrEmpty();
    // Clearing and refilling would otherwise emit index changes for passing states of the box.
    const QSignalBlocker blocker(m_yearBox);
    m_yearBox->clear();
    for (const AcademicYearModel& year : years)
        m_yearBox->addItem(year.name +
                               (year.isActive ? QStringLiteral(" (Active)") : QStringLiteral(" (Archived)")),
                           year.id);
    // Looked up by id, so the user's choice survives a refill even when its row has moved.
    int chosen = m_yearBox->findData(m_state.selectedAcademicYear);
    // With no choice yet, or one that is no longer listed, the year that currentOf() picks is
    // taken.
    if (chosen < 0 || m_state.selectedAcademicYear.isEmpty()) {
        const AcademicYearModel* current = AcademicYearModel::currentOf(years);
        // The distance between the pointers is the row: a pointer to the third year gives 2. This
        // relies on currentOf() pointing into this same list and on the rows having been added in
        // its order.
        chosen = current ? static_cast<int>(current - years.constData()) : -1;
    }
    m_yearBox->setCurrentIndex(chosen);
    // Written back so that the state names the entry on show, or is empty when there is none.
    m_state.selectedAcademicYear = chosen < 0 ? QString() : m_yearBox->itemData(chosen).toString();
    m_yearBox->setEnabled(!years.isEmpty());
}

// Called from buildFilters() as well as after reads and on a change of school, so it has to work
// while no campus is known; the box then holds the single entry for all campuses.
void ClassesPage::refillCampuses() {
    const QSignalBlocker blocker(m_campusBox);
    m_campusBox->clear();
    // Has no data on purpose: that is how onCampusActivated() recognises it.
    m_campusBox->addItem(ClassesPageState::kAllCampuses);
    for (const CampusBranchModel& branch : campusBranches())
        m_campusBox->addItem(branch.name, QVariant::fromValue(branch.id.trimmed().toLongLong()));
    const std::optional<qint64> branch = m_reads->branch();
    // A branch that is no longer listed gives -1, an empty selection, and onCampusesRead() then
    // returns the filter to all campuses.
    m_campusBox->setCurrentIndex(branch ? m_campusBox->findData(QVariant::fromValue(*branch)) : 0);
}

// --- layout ---

void ClassesPage::build() {
    setProperty("role", "page");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(buildHeader());
    column->addWidget(buildFilters());
    // Fills the tab widget the constructor has already made, and must run before the render that
    // sets the tab titles.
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
    connect(m_createClass, &QPushButton::clicked, this, &ClassesPage::openCreateClassDialog);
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
    m_yearBox->setMinimumWidth(200);
    // Stays disabled until refillAcademicYears() has at least one year to offer.
    m_yearBox->setEnabled(false);
    // The activated signal comes from the user's choice alone, so refills and chooseAcademicYear()
    // can set the index without coming back here.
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
    // Gives the box its entry for all campuses before any read has answered.
    refillCampuses();

    m_campusBadge = pill(bar, &m_campusIcon);
    // pill() hands back the text label, so the badge itself, which is what gets laid out and later
    // shown or hidden, is its parent.
    flow->addWidget(m_campusBadge->parentWidget());
    m_loadingRing = new ProgressRing(18, &ThemeColors::primary, bar);
    flow->addWidget(m_loadingRing);
    m_statusChip = pill(bar, &m_statusIcon);
    flow->addWidget(m_statusChip->parentWidget());
    return bar;
}

void ClassesPage::buildTabs() {
    m_tabs->setDocumentMode(true);
    tabstrip::keepInView(m_tabs->tabBar());
    // Six titles: where the tabs are narrowed, their sides narrow a little further than two
    // pages' five, so they stay on one line wherever those do.
    m_tabs->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar[narrowTabs=\"true\"]::tab { padding-left: 4px; padding-right: 4px; }"));
    m_lazyTabs = new LazyTabs(m_tabs);
    for (int tab = 0; tab < kTabCount; ++tab) {
        // The tab number is captured by value because the builder runs later, when the loop
        // variable is gone.
        QWidget* page = m_lazyTabs->page([this, tab] { return buildTab(tab); });
        page->layout()->setContentsMargins(0, 12, 0, 0);
        m_tabs->addTab(page, AppIcons::icon(kTabGlyphs.at(tab), &ThemeColors::primary), QString());
        tabstrip::setTitle(m_tabs->tabBar(), tab, tabLabel(tab));
    }
}

// The common end of changes that affect the header or the reads. The page renders itself before it
// emits, so a tab that reacts to stateChanged() finds the header and titles already up to date.
void ClassesPage::changed() {
    // The new school's first answer (rows or an error) gives the held controls back before it shows.
    const ReadStatus::Phase structure = m_reads->classes()->phase();
    if (structure == ReadStatus::Phase::Read || structure == ReadStatus::Phase::Failed)
        m_school->settle();
    render();
    emit stateChanged();
}

void ClassesPage::render() {
    const bool schoolAdmin = isSchoolAdmin();
    const bool branchAdmin = isBranchAdmin();

    // The roles are read afresh on each render, so a changed role needs no stored flag to be
    // reset.
    m_createClass->setVisible(schoolAdmin || branchAdmin);
    // The branch test decides the wording. A superuser whose role is "branch_admin" passes both
    // tests and therefore sees "Request New Class".
    m_createClass->setText(branchAdmin ? QStringLiteral("Request New Class")
                                       : QStringLiteral("Create Class"));
    m_viewTimetable->setVisible(!m_compact);
    const int lines = m_compact ? 2 : 4;
    // Caps the wrapped subtitle by whole lines: with a line spacing of 18 it may take 72 pixels,
    // or 36 when compact.
    m_subtitle->setMaximumHeight(m_subtitle->fontMetrics().lineSpacing() * lines);

    // School admins get the chooser and everyone else the badge, so exactly one of the two shows
    // the campus.
    m_campusChooser->setVisible(schoolAdmin);
    m_campusBadge->parentWidget()->setVisible(!schoolAdmin);
    setPill(m_campusBadge, m_campusIcon, QStringLiteral("business"), &ThemeColors::primary,
            m_state.selectedCampus);
    renderStatusChip();

    for (int tab = 0; tab < kTabCount; ++tab)
        tabstrip::setTitle(m_tabs->tabBar(), tab, tabLabel(tab));
}

// The chip follows the structure's read: a ring while it is read, the session's scope once it was,
// and that it could not be read once that failed.
void ClassesPage::renderStatusChip() {
    // The chip follows the read of the classes, whereas the ring follows the reader's overall
    // loading state. While the ring turns the chip is hidden, so an earlier result does not stand
    // beside it.
    const ReadStatus& structure = *m_reads->classes();
    const bool loading = m_reads->isLoading();
    m_loadingRing->setVisible(loading);
    QWidget* chip = m_statusChip->parentWidget();
    // Idle means there is no outcome to report yet, so the chip stays hidden then too.
    chip->setVisible(!loading && structure.phase() != ReadStatus::Phase::Idle);
    chip->setToolTip(structure.failureReason());
    // Failure is tested before the role, so a branch admin also sees the error rather than the
    // scope of the session.
    if (structure.phase() == ReadStatus::Phase::Failed)
        setPill(m_statusChip, m_statusIcon, QStringLiteral("cloud_off"), &ThemeColors::error,
                QStringLiteral("Structure could not be read"));
    else if (isBranchAdmin())
        setPill(m_statusChip, m_statusIcon, QStringLiteral("lock"), &ThemeColors::warning,
                QStringLiteral("Branch Scoped Session"));
    else
        setPill(m_statusChip, m_statusIcon, QStringLiteral("check_circle"), &ThemeColors::success,
                QStringLiteral("Server Authoritative Structure"));
}

void ClassesPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The limit itself is not compact: 768 gives the full layout and 767 the compact one.
    const bool compact = event->size().width() < kCompactWidth;
    // Renders when the limit is crossed, not at each step of a drag. m_compact starts as false,
    // matching the full layout of the first render.
    if (compact != m_compact) {
        m_compact = compact;
        render();
    }
}
