#include "features/academics/presentation/timetable/TimetablePage.h"

#include "core/di/ServiceLocator.h"
#include "core/navigation/Navigation.h"
#include "features/academics/domain/AcademicRoles.h"
#include "features/academics/presentation/timetable/ScheduleSlotDialog.h"
#include "features/academics/presentation/timetable/TimetableDayModel.h"
#include "features/academics/presentation/timetable/TimetableRowTexts.h"
#include "features/auth/presentation/ActiveSchoolScope.h"
#include "ui/school/SchoolScope.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/DirectoryRowDelegate.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/PageHeading.h"
#include "ui/widgets/RowList.h"
#include "ui/widgets/SnackBar.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

const QColor kRed = QColor::fromRgba(0xFFD32F2F);

QString chipStyle(const ThemeColors& c) {
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; "
                          "border-radius: 14px; padding: 4px 14px; }"
                          "QPushButton:checked { background: %3; color: %4; border: 2px solid %5; "
                          "font-weight: bold; }")
        .arg(AppTheme::css(c.text), AppTheme::css(c.divider), AppTheme::css(c.primaryContainer),
             AppTheme::css(c.onPrimaryContainer), AppTheme::css(c.primary));
}

QPushButton* chip(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(chipStyle(AppTheme::current()));
    return button;
}

QLabel* boxLabel(const QString& text, QWidget* parent) {
    return dialogchrome::textLabel(text, parent, 0, 600);
}

// A choice box with its caption, kept on one row of the toolbar when the toolbar wraps.
QWidget* labelledBox(const QString& caption, QComboBox* box, QWidget* parent) {
    auto* field = new QWidget(parent);
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(boxLabel(caption, field));
    row->addWidget(box, 1);
    return field;
}

template <typename Model> const Model* firstNamed(const QList<Model>& list, const QString& name) {
    for (const Model& item : list) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

// The answer of `read`, or an empty one when it failed; the first failure is kept in `failure`.
template <typename T> QCoro::Task<T> settle(QCoro::Task<T>& read, std::exception_ptr& failure) {
    try {
        co_return co_await read;
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    co_return T{};
}

} // namespace

TimetablePage::TimetablePage(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("TimetablePage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);
    column->addWidget(buildHeader());
    column->addWidget(buildToolbar());
    column->addWidget(buildDayStrip());
    column->addWidget(buildScheduleCard(), 1);
    refillClassBoxes();
    refillChoiceBoxes();
    renderLoading();
    m_school = activeSchoolScope(this);
    m_school->track(m_entryFetches);
    m_school->holdWrites({m_scheduleButton, m_emptyState->actionButton()});
    connect(m_school, &SchoolScope::cleared, this, &TimetablePage::clearSchoolData);
    connect(m_school, &SchoolScope::reloadRequested, this, &TimetablePage::loadServerData);
}

void TimetablePage::clearSchoolData() {
    m_academicYears.clear();
    m_selectedYear.reset();
    m_terms.clear();
    m_selectedTerm.reset();
    m_classes.clear();
    m_selectedClass.reset();
    m_selectedClassName.clear();
    m_selectedSection.reset();
    m_selectedSectionName.clear();
    m_periods.clear();
    m_teachers.clear();
    m_selectedTeacher.reset();
    m_entries.clear();
    m_errorText.reset();
    m_listState->clear();
    refillClassBoxes();
    refillChoiceBoxes();
    renderEntries();
    applyRole();
}

void TimetablePage::applyRole() {
    m_canSchedule = AcademicRoles::canEditStructure(AcademicRoles::currentUser());
    m_scheduleButton->setVisible(m_canSchedule);
    m_emptyState->actionButton()->setVisible(m_canSchedule);
    m_emptyState->setMessage(
        m_canSchedule ? QStringLiteral("Configure schedule periods online or tap \"Schedule Class\" above.")
                      : QString());
    QList<DirectoryRowDelegate::Button> buttons;
    if (m_canSchedule)
        buttons.append({QStringLiteral("delete_outline"), QStringLiteral("Remove slot"), kRed});
    DirectoryRowDelegate* previous = m_rowDelegate;
    m_rowDelegate = new DirectoryRowDelegate(buttons, false, false, m_list);
    m_list->setItemDelegate(m_rowDelegate);
    connect(m_rowDelegate, &DirectoryRowDelegate::buttonClicked, this, [this](int row, int) {
        if (row >= 0 && row < m_dayModel->rows().size())
            deleteEntry(m_dayModel->rows().at(row).id);
    });
    delete previous;
}

QWidget* TimetablePage::buildHeader() {
    const ThemeColors& theme = AppTheme::current();
    auto* header = new PageHeading(QStringLiteral("Academic Class Timetable"), this);
    header->setIcon(dialogchrome::iconLabel(QStringLiteral("calendar_month"), theme.primary, 28, header));
    header->titleLabel()->setObjectName(QStringLiteral("pageTitle"));
    m_classBox = new ChoiceBox(header);
    m_classBox->setObjectName(QStringLiteral("classBox"));
    m_classBox->setMinimumWidth(160);
    header->addAction(m_classBox);
    m_sectionBox = new ChoiceBox(header);
    m_sectionBox->setObjectName(QStringLiteral("sectionBox"));
    m_sectionBox->setMinimumWidth(130);
    header->addAction(m_sectionBox);
    connect(m_classBox, &QComboBox::currentIndexChanged, this,
            [this] { chooseClass(m_classBox->currentData().toString()); });
    connect(m_sectionBox, &QComboBox::currentIndexChanged, this,
            [this] { chooseSection(m_sectionBox->currentData().toString()); });
    return header;
}

QWidget* TimetablePage::buildToolbar() {
    // The row wraps instead of scrolling sideways: at the smallest window its parts take two rows.
    auto* strip = new QWidget(this);
    auto* flow = new FlowLayout(strip, 8);
    flow->setContentsMargins(0, 4, 0, 4);
    auto* modes = new QWidget(strip);
    auto* modeRow = new QHBoxLayout(modes);
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->setSpacing(8);
    modeRow->addWidget(boxLabel(QStringLiteral("View Mode:"), modes));
    m_modeGroup = new QButtonGroup(this);
    const std::pair<QString, ViewMode> modeChoices[] = {
        {QStringLiteral("Class / Section View"), ViewMode::Section},
        {QStringLiteral("Teacher Schedule"), ViewMode::Teacher},
        {QStringLiteral("Room Allocation"), ViewMode::Room},
    };
    for (const auto& [text, mode] : modeChoices) {
        QPushButton* button = chip(text, modes);
        m_modeGroup->addButton(button, static_cast<int>(mode));
        modeRow->addWidget(button);
    }
    flow->addWidget(modes);
    m_modeGroup->button(static_cast<int>(m_viewMode))->setChecked(true);
    connect(m_modeGroup, &QButtonGroup::idClicked, this,
            [this](int id) { chooseMode(static_cast<ViewMode>(id)); });

    const ThemeColors& theme = AppTheme::current();
    m_periodsButton = new QPushButton(AppIcons::icon(QStringLiteral("schedule"), theme.primary),
                                      QStringLiteral("Periods"), strip);
    m_periodsButton->setObjectName(QStringLiteral("periodsButton"));
    m_periodsButton->setProperty("variant", QStringLiteral("outlined"));
    connect(m_periodsButton, &QPushButton::clicked, this,
            [] { Navigation::go(QStringLiteral("/classes?tab=periods")); });
    flow->addWidget(m_periodsButton);
    m_scheduleButton = new QPushButton(AppIcons::icon(QStringLiteral("add"), theme.onPrimary),
                                       QStringLiteral("Schedule Class"), strip);
    m_scheduleButton->setObjectName(QStringLiteral("scheduleButton"));
    m_scheduleButton->setProperty("variant", QStringLiteral("filled"));
    connect(m_scheduleButton, &QPushButton::clicked, this, &TimetablePage::startScheduleSlotDialog);
    flow->addWidget(m_scheduleButton);

    m_yearBox = new ChoiceBox;
    m_yearBox->setObjectName(QStringLiteral("yearBox"));
    m_yearField = labelledBox(QStringLiteral("Session: "), m_yearBox, strip);
    m_termBox = new ChoiceBox;
    m_termBox->setObjectName(QStringLiteral("termBox"));
    m_termField = labelledBox(QStringLiteral("Term: "), m_termBox, strip);
    m_teacherBox = new ChoiceBox;
    m_teacherBox->setObjectName(QStringLiteral("teacherBox"));
    m_teacherField = labelledBox(QStringLiteral("Teacher: "), m_teacherBox, strip);
    for (QWidget* field : {m_yearField, m_termField, m_teacherField})
        flow->addWidget(field);
    connect(m_yearBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0 || index >= m_academicYears.size())
            return;
        m_selectedYear = m_academicYears.at(index);
        startFetch();
    });
    connect(m_termBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        // Item 0 is "All Terms".
        m_selectedTerm =
            index == 0 || index > m_terms.size() ? std::nullopt : std::optional(m_terms.at(index - 1));
        startFetch();
    });
    connect(m_teacherBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0 || index >= m_teachers.size())
            return;
        m_selectedTeacher = m_teachers.at(index);
        startFetch();
    });

    m_refreshButton =
        dialogchrome::iconButton(QStringLiteral("refresh"), QStringLiteral("Refresh schedule"), strip);
    m_refreshButton->setObjectName(QStringLiteral("refreshButton"));
    m_refreshButton->hide();
    connect(m_refreshButton, &QToolButton::clicked, this, &TimetablePage::startFetch);
    flow->addWidget(m_refreshButton);
    return strip;
}

QWidget* TimetablePage::buildDayStrip() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_dayGroup = new QButtonGroup(this);
    const QStringList& days = timetabletext::weekDays();
    for (int i = 0; i < days.size(); ++i) {
        QPushButton* button = chip(days.at(i), strip);
        m_dayGroup->addButton(button, i);
        row->addWidget(button);
        if (days.at(i) == m_selectedDay)
            button->setChecked(true);
    }
    row->addStretch(1);
    connect(m_dayGroup, &QButtonGroup::idClicked, this,
            [this](int id) { chooseDay(timetabletext::weekDays().value(id)); });
    return strip;
}

QWidget* TimetablePage::buildScheduleCard() {
    auto* card = new QFrame(this);
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_progress = new QProgressBar(card);
    m_progress->setObjectName(QStringLiteral("loadingBar"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(3);
    column->addWidget(m_progress);
    m_notice = new QLabel(card);
    m_notice->setObjectName(QStringLiteral("noticeBand"));
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; padding: 10px 16px; }")
                                .arg(AppTheme::css(kRed), AppTheme::css(QColor::fromRgba(0xFFFFEBEE))));
    column->addWidget(m_notice);

    m_dayModel = new TimetableDayModel(this);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("timetableList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    fitRowsToWidth(m_list);
    m_list->setModel(m_dayModel);
    m_emptyState = new ActionEmptyState(QStringLiteral("event_busy"), QString(), QString(),
                                        QStringLiteral("Schedule Class Slot"));
    m_listState =
        new ListStateView(m_list, m_emptyState, {QStringLiteral("The timetable could not be loaded")}, card);
    applyRole();
    connect(m_emptyState, &ActionEmptyState::actionRequested, this, &TimetablePage::startScheduleSlotDialog);
    connect(m_listState, &ListStateView::retryRequested, this, &TimetablePage::retryRead);
    column->addWidget(m_listState, 1);
    return card;
}

QAbstractButton* TimetablePage::modeButton(ViewMode mode) const {
    return m_modeGroup->button(static_cast<int>(mode));
}

QAbstractButton* TimetablePage::dayButton(const QString& day) const {
    return m_dayGroup->button(static_cast<int>(timetabletext::weekDays().indexOf(day)));
}

QWidget* TimetablePage::shownState() const {
    QWidget* shown = m_listState->shownPage();
    return shown == m_listState->rowsPage() ? m_list : shown;
}

QWidget* TimetablePage::loadingState() const {
    return m_listState->loadingPage();
}

// The choices are read again when they were what failed; otherwise only the entries.
void TimetablePage::retryRead() {
    if (m_errorText)
        loadServerData();
    else
        fetchLiveEntries();
}

void TimetablePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    ServiceLocator& locator = ServiceLocator::instance();
    if (!locator.isRegistered<AcademicsRepository>())
        return;
    m_repository = &locator.get<AcademicsRepository>();
    m_refreshButton->show();
    loadServerData();
}

QCoro::Task<> TimetablePage::loadServerData() {
    if (!m_repository)
        co_return;
    AcademicsRepository* repository = m_repository;
    QPointer<TimetablePage> self(this);
    const qint64 school = m_school->generation();
    m_isLoading = true;
    m_errorText.reset();
    m_listState->beginRead();
    renderLoading();
    // The five reads run together. Each is awaited to its end, so none outlives the load; the
    // first failure then stands for all, and the lists keep what they held.
    auto yearsRead = repository->fetchAcademicYearsOrThrow();
    auto termsRead = repository->fetchTermsOrThrow();
    auto classesRead = repository->fetchClassesOrThrow();
    auto periodsRead = repository->fetchPeriodsOrThrow();
    auto teachersRead = repository->fetchTeachersOrThrow();
    std::exception_ptr failure;
    QList<AcademicYearModel> years = co_await settle(yearsRead, failure);
    QList<AcademicTermModel> terms = co_await settle(termsRead, failure);
    QList<AcademicClassModel> classes = co_await settle(classesRead, failure);
    QList<PeriodModel> periods = co_await settle(periodsRead, failure);
    QList<TeacherEntry> teachers = co_await settle(teachersRead, failure);
    if (!self || !m_school->isCurrent(school))
        co_return;
    m_school->settle();
    if (failure) {
        m_errorText = timetabletext::failureText(failure);
        m_listState->showFailure(*m_errorText);
        refillClassBoxes();
    } else {
        m_academicYears = std::move(years);
        m_terms = std::move(terms);
        m_classes = std::move(classes);
        m_periods = std::move(periods);
        m_teachers = std::move(teachers);
        applyLoadedLists();
        co_await fetchLiveEntries();
    }
    if (!self || !m_school->isCurrent(school))
        co_return;
    m_isLoading = false;
    renderLoading();
    emit loadFinished();
}

void TimetablePage::applyLoadedLists() {
    if (!m_academicYears.isEmpty()) {
        m_selectedYear = m_academicYears.first();
        for (const AcademicYearModel& year : m_academicYears) {
            if (year.isCurrent) {
                m_selectedYear = year;
                break;
            }
        }
    }
    if (!m_classes.isEmpty()) {
        m_selectedClass = m_classes.first();
        m_selectedClassName = m_selectedClass->name;
        m_selectedSection.reset();
        m_selectedSectionName.clear();
        if (!m_selectedClass->sections.isEmpty()) {
            m_selectedSection = m_selectedClass->sections.first();
            m_selectedSectionName = m_selectedSection->name;
        }
    }
    if (!m_teachers.isEmpty())
        m_selectedTeacher = m_teachers.first();
    m_selectedTerm.reset();
    refillClassBoxes();
    refillChoiceBoxes();
}

void TimetablePage::refillClassBoxes() {
    {
        const QSignalBlocker blocker(m_classBox);
        m_classBox->clear();
        for (const AcademicClassModel& academicClass : m_classes)
            m_classBox->addItem(academicClass.name, academicClass.name);
        m_classBox->setCurrentIndex(m_classBox->findData(m_selectedClassName));
        m_classBox->setEnabled(!m_classes.isEmpty());
        // An empty picker after a failed read would look like a school without classes.
        m_classBox->setPlaceholder(m_errorText ? QStringLiteral("Could not load classes") : QString());
    }
    refillSectionBox();
}

void TimetablePage::refillSectionBox() {
    const QSignalBlocker blocker(m_sectionBox);
    m_sectionBox->clear();
    if (m_selectedClass) {
        for (const SectionModel& section : m_selectedClass->sections)
            m_sectionBox->addItem(QStringLiteral("Section ") + section.name, section.name);
    }
    m_sectionBox->setCurrentIndex(m_sectionBox->findData(m_selectedSectionName));
    m_sectionBox->setEnabled(m_sectionBox->count() > 0);
    m_sectionBox->setPlaceholder(m_errorText && !m_selectedClass ? QStringLiteral("Could not load sections")
                                                                 : QString());
}

void TimetablePage::refillChoiceBoxes() {
    {
        const QSignalBlocker blocker(m_yearBox);
        m_yearBox->clear();
        for (const AcademicYearModel& year : m_academicYears)
            m_yearBox->addItem(year.name, year.id);
        m_yearBox->setCurrentIndex(m_selectedYear ? m_yearBox->findData(m_selectedYear->id) : -1);
    }
    {
        const QSignalBlocker blocker(m_termBox);
        m_termBox->clear();
        m_termBox->addItem(QStringLiteral("All Terms"), QString());
        for (const AcademicTermModel& term : m_terms)
            m_termBox->addItem(term.name, term.id);
        m_termBox->setCurrentIndex(m_selectedTerm ? m_termBox->findData(m_selectedTerm->id) : 0);
    }
    {
        const QSignalBlocker blocker(m_teacherBox);
        m_teacherBox->clear();
        for (const TeacherEntry& teacher : m_teachers)
            m_teacherBox->addItem(teacher.name, teacher.id);
        m_teacherBox->setCurrentIndex(m_selectedTeacher ? m_teacherBox->findData(m_selectedTeacher->id) : -1);
    }
    m_yearField->setVisible(!m_academicYears.isEmpty());
    m_termField->setVisible(!m_terms.isEmpty());
    m_teacherField->setVisible(m_viewMode == ViewMode::Teacher && !m_teachers.isEmpty());
}

void TimetablePage::chooseClass(const QString& name) {
    m_selectedClassName = name;
    if (const AcademicClassModel* chosen = firstNamed(m_classes, name)) {
        m_selectedClass = *chosen;
        // A class without sections leaves no section chosen, never the previous class's.
        m_selectedSection.reset();
        m_selectedSectionName.clear();
        if (!chosen->sections.isEmpty()) {
            m_selectedSection = chosen->sections.first();
            m_selectedSectionName = m_selectedSection->name;
        }
    }
    refillSectionBox();
    startFetch();
}

void TimetablePage::chooseSection(const QString& name) {
    m_selectedSectionName = name;
    if (m_selectedClass) {
        if (const SectionModel* chosen = firstNamed(m_selectedClass->sections, name))
            m_selectedSection = *chosen;
    }
    startFetch();
}

void TimetablePage::chooseMode(ViewMode mode) {
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    refillChoiceBoxes();
    startFetch();
}

void TimetablePage::chooseDay(const QString& day) {
    if (day.isEmpty() || day == m_selectedDay)
        return;
    m_selectedDay = day;
    renderEntries();
}

void TimetablePage::startFetch() {
    fetchLiveEntries();
}

QCoro::Task<> TimetablePage::fetchLiveEntries() {
    if (!m_repository)
        co_return;
    const qint64 ticket = m_entryFetches.next();
    if (m_viewMode == ViewMode::Section && !m_selectedSection) {
        // Without a section the section view has nothing to list.
        m_entries.clear();
        m_listState->showRows(0);
        renderEntries();
        emit entriesFetched();
        co_return;
    }
    m_listState->beginRead();
    const QString year = m_selectedYear ? m_selectedYear->id : QString();
    const QString term = m_selectedTerm ? m_selectedTerm->id : QString();
    const QString section =
        m_viewMode == ViewMode::Section && m_selectedSection ? m_selectedSection->id : QString();
    const QString teacher =
        m_viewMode == ViewMode::Teacher && m_selectedTeacher ? m_selectedTeacher->id : QString();
    QPointer<TimetablePage> self(this);
    try {
        auto read = m_repository->fetchTimetableEntriesOrThrow(year, section, teacher, term);
        QList<TimetableEntryModel> entries = co_await read;
        if (!self || !m_entryFetches.isLatest(ticket))
            co_return;
        m_entries = std::move(entries);
        m_dayModel->show(m_entries, timetabletext::dayToNumber(m_selectedDay));
        m_listState->showRows(m_dayModel->rowCount());
        renderEntries();
    } catch (...) {
        if (!self || !m_entryFetches.isLatest(ticket))
            co_return;
        const QString reason = timetabletext::failureText(std::current_exception());
        m_listState->showFailure(reason);
        SnackBar::show(this, QStringLiteral("Could not load the timetable: ") + reason,
                       SnackBar::Kind::Error);
    }
    emit entriesFetched();
}

void TimetablePage::renderLoading() {
    m_progress->setVisible(m_isLoading);
    m_notice->setVisible(m_errorText.has_value());
    m_notice->setText(m_errorText ? QStringLiteral("Notice: ") + *m_errorText : QString());
    renderEntries();
}

void TimetablePage::renderEntries() {
    m_dayModel->show(m_entries, timetabletext::dayToNumber(m_selectedDay));
    m_emptyState->setTitle(QStringLiteral("No classes scheduled for ") + m_selectedDay +
                           QStringLiteral(" on live server"));
    // Another day of the entries last read: its rows, or its empty text, follow that read only when
    // it succeeded. Until then an empty day is not known to be empty.
    if (m_listState->isCurrent())
        m_listState->showRows(m_dayModel->rowCount());
}

QCoro::Task<> TimetablePage::deleteEntry(QString entryId) {
    if (!m_canSchedule)
        co_return;
    QPointer<TimetablePage> self(this);
    const ConfirmationDialog::Question question{
        QStringLiteral("Remove Scheduled Slot"),
        QStringLiteral("Are you sure you want to remove this timetable slot?"),
        QStringLiteral("Cancel"),
        QStringLiteral("Remove"),
        true,
    };
    auto asking = ConfirmationDialog::ask(this, question);
    const bool confirmed = co_await asking;
    if (!self || !confirmed || !m_repository)
        co_return;
    try {
        auto removal = m_repository->deleteTimetableEntry(entryId);
        const bool removed = co_await removal;
        if (!self)
            co_return;
        if (!removed) {
            SnackBar::show(this,
                           QStringLiteral("Failed to remove slot: the server did not confirm the removal."),
                           SnackBar::Kind::Error);
            co_return;
        }
    } catch (...) {
        if (self)
            SnackBar::show(this,
                           QStringLiteral("Failed to remove slot: ") +
                               timetabletext::failureText(std::current_exception()),
                           SnackBar::Kind::Error);
        co_return;
    }
    SnackBar::show(this, QStringLiteral("Timetable slot removed successfully"), SnackBar::Kind::Success);
    co_await fetchLiveEntries();
}

void TimetablePage::startScheduleSlotDialog() {
    showScheduleSlotDialog();
}

ScheduleSlotChoices TimetablePage::scheduleSlotChoices() const {
    ScheduleSlotChoices choices;
    choices.years = m_academicYears;
    choices.year = m_selectedYear;
    if (!choices.year && !m_academicYears.isEmpty())
        choices.year = m_academicYears.first();
    choices.term = m_selectedTerm;
    choices.classes = m_classes;
    choices.academicClass = m_selectedClass;
    if (!choices.academicClass && !m_classes.isEmpty())
        choices.academicClass = m_classes.first();
    choices.section = m_selectedSection;
    if (!choices.section && choices.academicClass && !choices.academicClass->sections.isEmpty())
        choices.section = choices.academicClass->sections.first();
    choices.periods = m_periods;
    if (!m_periods.isEmpty())
        choices.period = m_periods.first();
    choices.day = m_selectedDay;
    choices.teachers = m_teachers;
    // Only the teacher view names a teacher; otherwise the slot starts unassigned.
    if (m_viewMode == ViewMode::Teacher)
        choices.teacher = m_selectedTeacher;
    // A room the server did not send stays blank rather than a placeholder.
    if (m_selectedSection && m_selectedSection->room != SectionModel().room)
        choices.room = m_selectedSection->room;
    return choices;
}

QCoro::Task<> TimetablePage::showScheduleSlotDialog() {
    if (!m_repository || !m_canSchedule || m_openingDialog)
        co_return;
    QPointer<TimetablePage> self(this);
    m_openingDialog = true;
    const ScheduleSlotChoices choices = scheduleSlotChoices();
    auto dialog = ScheduleSlotDialog::run(this, *m_repository, choices);
    const bool scheduled = co_await dialog;
    if (!self)
        co_return;
    m_openingDialog = false;
    if (!scheduled)
        co_return;
    SnackBar::show(this, QStringLiteral("Timetable slot scheduled successfully!"), SnackBar::Kind::Success);
    co_await fetchLiveEntries();
}
