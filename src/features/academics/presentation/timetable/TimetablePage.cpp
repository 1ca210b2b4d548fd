/*
 * Shows one weekday of a timetable for a section, a teacher or all rooms, and lets permitted users
 * add and remove slots. The first show runs loadServerData(), which reads the choice lists, picks
 * defaults, refills the boxes and then reads the entries. Later choices update an m_selected value
 * and call startFetch(), while a change of day only filters the entries already held. Changes in
 * the reads of m_reads come back through renderLoading(), which redraws the page. The coroutines
 * hold the page in a QPointer and check it after waiting, because the page may be destroyed
 * meanwhile.
 */
#include "features/academics/presentation/timetable/TimetablePage.h"

#include "core/di/ServiceLocator.h"
#include "core/navigation/Navigation.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/domain/AcademicRoles.h"
#include "features/academics/presentation/timetable/ScheduleSlotDialog.h"
#include "features/academics/presentation/timetable/TimetableDayModel.h"
#include "features/academics/presentation/timetable/TimetableRowTexts.h"
#include "features/auth/presentation/ActiveSchoolScope.h"
#include "ui/school/SchoolScope.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/StatusTone.h"
#include "ui/theme/ThemedStyle.h"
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
#include <algorithm>

using namespace std::chrono_literals;

namespace {

const QColor kRed = QColor::fromRgba(0xFFD32F2F);

QString chipStyle(const ThemeColors& c) {
    // One arg() call fills %1 to %5 in order, so the colours must keep the order of the
    // placeholders: the third, primaryContainer, becomes the background of a checked chip.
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
    themedstyle::set(button, [](const ThemeColors& theme) { return chipStyle(theme); });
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
    // Adding the box to this layout makes it a child of `field`. The toolbar's boxes are created
    // without a parent and get their owner here, and hiding the field hides caption and box
    // together.
    row->addWidget(box, 1);
    return field;
}

// The result points into `list`, so the list must outlive it; never pass a temporary. With
// duplicate names the first one wins, and an unknown name gives null.
template <typename Model> const Model* firstNamed(const QList<Model>& list, const QString& name) {
    for (const Model& item : list) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

} // namespace

TimetablePage::TimetablePage(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("TimetablePage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);
    // The build order matters: the card's builder calls applyRole(), which uses the schedule
    // button made by the toolbar's builder. The reads do not exist yet, so nothing called while
    // building may touch m_reads.
    column->addWidget(buildHeader());
    column->addWidget(buildToolbar());
    column->addWidget(buildDayStrip());
    column->addWidget(buildScheduleCard(), 1);
    ServiceLocator& locator = ServiceLocator::instance();
    // The page is built even when no repository is registered; deleteEntry() and
    // showScheduleSlotDialog() stop early while the pointer is null.
    if (locator.isRegistered<AcademicsRepository>())
        m_repository = &locator.get<AcademicsRepository>();
    m_reads = new TimetableReads(m_repository, this);
    m_school = activeSchoolScope(this);
    // One slot serves all the reads: whichever of them changes, renderLoading() works out the
    // whole picture again instead of patching the part that moved.
    for (ReadStatus* read : m_reads->all()) {
        connect(read, &ReadStatus::changed, this, &TimetablePage::renderLoading);
        m_school->track(read);
    }
    m_classBox->followRead(m_reads->classes(), QStringLiteral("classes"));
    // The sections come with their classes.
    m_sectionBox->followRead(m_reads->classes(), QStringLiteral("sections"));
    m_yearBox->followRead(m_reads->years(), QStringLiteral("sessions"));
    m_termBox->followRead(m_reads->terms(), QStringLiteral("terms"));
    m_teacherBox->followRead(m_reads->teachers(), QStringLiteral("teachers"));
    followReads();
    refillClassBoxes();
    refillChoiceBoxes();
    renderLoading();
    m_school->holdWrites({m_scheduleButton, m_emptyState->actionButton()});
    // Clearing and reading again are separate signals, so clearSchoolData() only empties the page
    // and starts no read itself.
    connect(m_school, &SchoolScope::cleared, this, &TimetablePage::clearSchoolData);
    connect(m_school, &SchoolScope::reloadRequested, this, &TimetablePage::loadServerData);
}

// The selections are copies of models, so they would outlive the lists they came from and keep
// sending the previous school's ids in queries. They are reset before the boxes are refilled,
// because the refills look up the selected values. The view mode and the weekday belong to no
// school and stay.
void TimetablePage::clearSchoolData() {
    m_selectedYear.reset();
    m_selectedTerm.reset();
    m_selectedClass.reset();
    m_selectedClassName.clear();
    m_selectedSection.reset();
    m_selectedSectionName.clear();
    m_selectedTeacher.reset();
    followReads();
    refillClassBoxes();
    refillChoiceBoxes();
    renderEntries();
    applyRole();
}

// Asks for the current user's right again and brings the page in line with it, so it can run
// repeatedly. The row buttons are handed to the delegate when it is constructed, which is why a
// changed right needs a new delegate and not just a new flag.
void TimetablePage::applyRole() {
    m_canSchedule = AcademicRoles::canEditStructure(AcademicRoles::currentUser());
    m_scheduleButton->setVisible(m_canSchedule);
    m_emptyState->actionButton()->setVisible(m_canSchedule);
    m_emptyState->setMessage(
        m_canSchedule ? QStringLiteral("Configure schedule periods online or tap \"Schedule Class\" above.")
                      : QString());
    QList<DirectoryRowDelegate::Button> buttons;
    if (m_canSchedule)
        buttons.append(
            {QStringLiteral("delete_outline"), QStringLiteral("Remove slot"), ThemedColour::fixed(kRed)});
    // A view does not own its delegate, so the old one has to be deleted by hand, and only after
    // the list has been given its successor; otherwise the list would point at a deleted object
    // for a moment.
    DirectoryRowDelegate* previous = m_rowDelegate;
    m_rowDelegate = new DirectoryRowDelegate(buttons, false, false, m_list);
    m_list->setItemDelegate(m_rowDelegate);
    connect(m_rowDelegate, &DirectoryRowDelegate::buttonClicked, this, [this](int row, int) {
        // The row number comes from the view, so it is checked against the model's current rows
        // before it is turned into an entry id. The button number is ignored because a row has at
        // most one button.
        if (row >= 0 && row < m_dayModel->rows().size())
            deleteEntry(m_dayModel->rows().at(row).id);
    });
    delete previous;
}

QWidget* TimetablePage::buildHeader() {
    auto* header = new PageHeading(QStringLiteral("Academic Class Timetable"), this);
    header->setIcon(
        dialogchrome::iconLabel(QStringLiteral("calendar_month"), &ThemeColors::primary, 28, header));
    header->titleLabel()->setObjectName(QStringLiteral("pageTitle"));
    m_classBox = new ChoiceBox(header);
    m_classBox->setObjectName(QStringLiteral("classBox"));
    m_classBox->setMinimumWidth(160);
    header->addAction(m_classBox);
    m_sectionBox = new ChoiceBox(header);
    m_sectionBox->setObjectName(QStringLiteral("sectionBox"));
    m_sectionBox->setMinimumWidth(130);
    header->addAction(m_sectionBox);
    // This signal also fires when code changes the index, not only when the user does. The refill
    // methods therefore block it; without that, filling the box would count as choosing a class.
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
        // The enum value doubles as the button's id: the click handler casts the id back to a
        // ViewMode, and modeButton() finds the button the same way.
        m_modeGroup->addButton(button, static_cast<int>(mode));
        modeRow->addWidget(button);
    }
    flow->addWidget(modes);
    // Checking a button from code does not emit idClicked, so showing the starting mode does not
    // begin a fetch.
    m_modeGroup->button(static_cast<int>(m_viewMode))->setChecked(true);
    connect(m_modeGroup, &QButtonGroup::idClicked, this,
            [this](int id) { chooseMode(static_cast<ViewMode>(id)); });

    m_periodsButton = new QPushButton(AppIcons::icon(QStringLiteral("schedule"), &ThemeColors::primary),
                                      QStringLiteral("Periods"), strip);
    m_periodsButton->setObjectName(QStringLiteral("periodsButton"));
    m_periodsButton->setProperty("variant", QStringLiteral("outlined"));
    connect(m_periodsButton, &QPushButton::clicked, this,
            [] { Navigation::go(QStringLiteral("/classes?tab=periods")); });
    flow->addWidget(m_periodsButton);
    m_scheduleButton = new QPushButton(AppIcons::icon(QStringLiteral("add"), &ThemeColors::onPrimary),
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
    // The index is used directly on the list of sessions, which works because refillYearBox() adds
    // them in that same order. An emptied box reports -1, which the range check drops.
    connect(m_yearBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QList<AcademicYearModel> years = choices().years;
        if (index < 0 || index >= years.size())
            return;
        m_selectedYear = years.at(index);
        // A term of another session is no filter of this one.
        if (m_selectedTerm && !termsOfSession().contains(*m_selectedTerm))
            m_selectedTerm.reset();
        // Only the terms offered depend on the session.
        refillTermBox();
        startFetch();
    });
    connect(m_termBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        // Item 0 is "All Terms".
        const QList<AcademicTermModel> terms = termsOfSession();
        // The extra first item shifts the list by one: box index 2 is terms.at(1). With two terms
        // an index of 3 lies past the end and falls back to no term filter.
        m_selectedTerm =
            index == 0 || index > terms.size() ? std::nullopt : std::optional(terms.at(index - 1));
        startFetch();
    });
    connect(m_teacherBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QList<TeacherEntry> teachers = choices().teachers;
        if (index < 0 || index >= teachers.size())
            return;
        m_selectedTeacher = teachers.at(index);
        startFetch();
    });

    m_refreshButton =
        dialogchrome::iconButton(QStringLiteral("refresh"), QStringLiteral("Refresh schedule"), strip);
    m_refreshButton->setObjectName(QStringLiteral("refreshButton"));
    // Hidden until the first showEvent() starts the first read; before that there is nothing to
    // refresh.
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
    // The position in weekDays() serves as the button's id, which both the click handler and
    // dayButton() rely on to get from a button to a day and back.
    for (int i = 0; i < days.size(); ++i) {
        QPushButton* button = chip(days.at(i), strip);
        m_dayGroup->addButton(button, i);
        row->addWidget(button);
        if (days.at(i) == m_selectedDay)
            button->setChecked(true);
    }
    row->addStretch(1);
    // value() gives an empty string for an id outside the list, and chooseDay() ignores an empty
    // day.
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
    // A range from 0 to 0 turns the bar into a busy indicator, which suits reads whose length is
    // unknown.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(3);
    column->addWidget(m_progress);
    m_listNoticeBand = new QFrame(card);
    m_listNoticeBand->setObjectName(QStringLiteral("listNoticeBand"));
    // On the card's own ground, where the red words and the Retry button both read.
    auto* band = new QHBoxLayout(m_listNoticeBand);
    band->setContentsMargins(16, 8, 16, 8);
    m_listNotice = dialogchrome::textLabel(QString(), m_listNoticeBand, 0, 600);
    m_listNotice->setObjectName(QStringLiteral("listNotice"));
    m_listNotice->setWordWrap(true);
    themedstyle::set(m_listNotice, [](const ThemeColors& theme) {
        return QStringLiteral("color: %1;").arg(AppTheme::css(statusTone(StatusMeaning::Refused, theme).ink));
    });
    band->addWidget(m_listNotice, 1);
    auto* retry = new QPushButton(QStringLiteral("Retry"), m_listNoticeBand);
    retry->setProperty("variant", QStringLiteral("outlined"));
    // The notice names choice lists that failed, so its button reads the lists again and not just
    // the entries.
    connect(retry, &QPushButton::clicked, this, &TimetablePage::loadServerData);
    band->addWidget(retry, 0, Qt::AlignTop);
    m_listNoticeBand->hide();
    column->addWidget(m_listNoticeBand);

    m_dayModel = new TimetableDayModel(this);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("timetableList"));
    m_list->setFrameShape(QFrame::NoFrame);
    // The view measures one row and uses that size for the others. This holds only while the
    // delegate draws all rows equally high.
    m_list->setUniformItemSizes(true);
    // Without tracking, the view receives mouse moves only while a button is held down.
    m_list->setMouseTracking(true);
    fitRowsToWidth(m_list);
    m_list->setModel(m_dayModel);
    m_emptyState = new ActionEmptyState(QStringLiteral("event_busy"), QString(), QString(),
                                        QStringLiteral("Schedule Class Slot"));
    m_listState =
        new ListStateView(m_list, m_emptyState, {QStringLiteral("The timetable could not be loaded")}, card);
    m_idleText = dialogchrome::textLabel(QString(), card, 0, 400, true);
    m_idleText->setAlignment(Qt::AlignCenter);
    m_idleText->setWordWrap(true);
    m_listState->setIdlePage(m_idleText);
    // Can run only now that the list and the empty state exist, since it sets the delegate of one
    // and the button and message of the other.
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
    // An unknown day has index -1, which no button uses as its id, so the answer is null. Callers
    // must be ready for that.
    return m_dayGroup->button(static_cast<int>(timetabletext::weekDays().indexOf(day)));
}

QWidget* TimetablePage::shownState() const {
    // When the rows are showing, the list itself is returned instead of the page that holds it;
    // any other state is returned as its page.
    QWidget* shown = m_listState->shownPage();
    return shown == m_listState->rowsPage() ? m_list : shown;
}

QWidget* TimetablePage::loadingState() const {
    return m_listState->loadingPage();
}

// The lists are read again when one of them failed; otherwise only the entries.
void TimetablePage::retryRead() {
    const QList<const ReadStatus*> lists = m_reads->choiceReads();
    if (std::any_of(lists.cbegin(), lists.cend(), [](const ReadStatus* read) { return !read->isKnown(); }))
        loadServerData();
    else
        fetchLiveEntries();
}

bool TimetablePage::isLoading() const {
    // The entries and the choice lists count alike: the bar stays visible until the last of them
    // has stopped reading.
    const QList<const ReadStatus*> lists = m_reads->choiceReads();
    return m_reads->entries()->isReading() ||
           std::any_of(lists.cbegin(), lists.cend(),
                       [](const ReadStatus* read) { return read->isReading(); });
}

// Handed to readChoices() to word the failure of a list. A failed read of the terms with the
// reason "timeout" becomes "The terms could not be loaded: timeout". A new List value needs its
// own case here, or the sentence is left without a name.
QString TimetablePage::listFailure(TimetableReads::List list, const ReadFailure& failure) {
    QString name;
    switch (list) {
    case TimetableReads::List::Years:
        name = QStringLiteral("academic sessions");
        break;
    case TimetableReads::List::Terms:
        name = QStringLiteral("terms");
        break;
    case TimetableReads::List::Classes:
        name = QStringLiteral("classes");
        break;
    case TimetableReads::List::Periods:
        name = QStringLiteral("periods");
        break;
    case TimetableReads::List::Teachers:
        name = QStringLiteral("teachers");
        break;
    }
    return QStringLiteral("The %1 could not be loaded: %2").arg(name, failure.reason);
}

TimetableChoices TimetablePage::choices() const {
    // Returned by value. Keep the result in a local variable before taking a pointer or an
    // iterator into one of its lists.
    return m_reads->choices();
}

QList<AcademicTermModel> TimetablePage::termsOfSession() const {
    QList<AcademicTermModel> terms = choices().terms;
    // Two sessions each have a "Term 3": only the chosen session's are offered. A term that names no
    // session is offered under every one.
    if (m_selectedYear)
        terms.removeIf([this](const AcademicTermModel& term) {
            // With session "y1" chosen, terms naming "y1" or no session stay and a term naming
            // "y2" goes. With no session chosen nothing is removed. The handler of the term box
            // and refillTermBox() both use this list, which keeps box positions and terms in step.
            return !term.academicYear.isEmpty() && term.academicYear != m_selectedYear->id;
        });
    return terms;
}

const QList<TimetableEntryModel>& TimetablePage::entries() const {
    return m_reads->entries()->valueOrEmpty();
}

const ReadStatus* TimetablePage::missingList() const {
    // The session is needed in every mode, and it comes first so that it is the one reported when
    // several lists are missing. The section view also needs the classes and the teacher view the
    // teachers; the room view needs nothing more. Terms and periods never hold the entries back.
    QList<const ReadStatus*> needed{m_reads->years()};
    if (m_viewMode == ViewMode::Section)
        needed.append(m_reads->classes());
    else if (m_viewMode == ViewMode::Teacher)
        needed.append(m_reads->teachers());
    for (const ReadStatus* read : needed) {
        if (!read->isKnown())
            return read;
    }
    return nullptr;
}

void TimetablePage::followReads() {
    const ReadStatus* missing = missingList();
    const ReadStatus* source = missing ? missing : m_reads->entries();
    // This method runs on each change of a read, so the card is pointed at a new source only when
    // the source really differs. The two counts passed along are different things: the first is
    // all entries held, the second only the rows of the chosen weekday.
    if (m_listState->read() != source) {
        // Until the lists the view needs are known, the entries of the last good read stay under
        // their failure.
        m_listState->follow(
            source, [this] { return int(entries().size()); }, [this] { return m_dayModel->rowCount(); });
    }
    // One failure is told at a time, with one Retry, which reads every list again: while the card
    // tells a list that failed (in an outage, every list failed alike), the others wait under it;
    // otherwise a list that failed is named once, above the card.
    QStringList failures;
    // True only when the card follows a missing list that has failed, not one still being read. If
    // sessions and terms both failed, the card tells of the sessions and the band stays hidden; if
    // only the terms failed, the card follows the entries and the band names the terms.
    const bool cardTellsAList = source != m_reads->entries() && source->failure();
    for (const ReadStatus* read : m_reads->choiceReads()) {
        if (!cardTellsAList && read->failure())
            failures << read->failureReason();
    }
    m_listNotice->setText(QStringLiteral("Notice: ") + failures.join(QLatin1Char('\n')));
    m_listNoticeBand->setVisible(!failures.isEmpty());
}

void TimetablePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget gets a show event each time it becomes visible again, for instance after a change
    // of page. Only the first one loads; later ones keep the data and the choices as they are.
    if (m_started)
        return;
    m_started = true;
    m_refreshButton->show();
    loadServerData();
}

QCoro::Task<> TimetablePage::loadServerData() {
    QPointer<TimetablePage> self(this);
    QCoro::Task<bool> reading = m_reads->readChoices(&TimetablePage::listFailure);
    const bool landed = co_await std::move(reading);
    // A school switch forgot this read: the new school's load follows.
    if (!self || !landed)
        co_return;
    m_school->settle();
    // What was read is offered even where another list failed.
    applyLoadedLists();
    // Waits for the entries so that loadFinished comes after them. It is also emitted when
    // fetchLiveEntries() returned early, for example because a needed list is missing.
    co_await fetchLiveEntries();
    if (!self)
        co_return;
    emit loadFinished();
}

// Puts the choices back to their defaults: the current session, the first class with its first
// section, the first teacher and all terms. A retry of the lists therefore drops what the user had
// picked. Where a list came back empty, the earlier choice of that kind stays.
void TimetablePage::applyLoadedLists() {
    const TimetableChoices read = choices();
    if (const AcademicYearModel* year = AcademicYearModel::currentOf(read.years))
        m_selectedYear = *year;
    if (!read.classes.isEmpty()) {
        m_selectedClass = read.classes.first();
        m_selectedClassName = m_selectedClass->name;
        m_selectedSection.reset();
        m_selectedSectionName.clear();
        if (!m_selectedClass->sections.isEmpty()) {
            m_selectedSection = m_selectedClass->sections.first();
            m_selectedSectionName = m_selectedSection->name;
        }
    }
    if (!read.teachers.isEmpty())
        m_selectedTeacher = read.teachers.first();
    // The session may just have changed, and a term kept from another one would filter the entries
    // wrongly.
    m_selectedTerm.reset();
    refillClassBoxes();
    refillChoiceBoxes();
}

void TimetablePage::refillClassBoxes() {
    {
        const QList<AcademicClassModel> classes = choices().classes;
        // Clearing and filling move the current index, and each move would otherwise run
        // chooseClass(), which resets the section and starts a fetch.
        const QSignalBlocker blocker(m_classBox);
        m_classBox->clear();
        for (const AcademicClassModel& academicClass : classes)
            m_classBox->addItem(academicClass.name, academicClass.name);
        // Adding the first item to an empty combo box selects it, so the index is always set
        // explicitly. A name that is not in the list gives -1, which shows no choice instead of a
        // wrong one.
        m_classBox->setCurrentIndex(m_classBox->findData(m_selectedClassName));
        m_classBox->setEnabled(!classes.isEmpty());
    }
    refillSectionBox();
}

void TimetablePage::refillSectionBox() {
    const QSignalBlocker blocker(m_sectionBox);
    m_sectionBox->clear();
    // The sections come from the kept copy of the class, so m_selectedClass must be up to date
    // before this runs. An item reads "Section A" but carries just "A", the name chooseSection()
    // looks for.
    if (m_selectedClass) {
        for (const SectionModel& section : m_selectedClass->sections)
            m_sectionBox->addItem(QStringLiteral("Section ") + section.name, section.name);
    }
    m_sectionBox->setCurrentIndex(m_sectionBox->findData(m_selectedSectionName));
    m_sectionBox->setEnabled(m_sectionBox->count() > 0);
}

void TimetablePage::refillChoiceBoxes() {
    refillYearBox();
    refillTermBox();
    refillTeacherBox();
}

void TimetablePage::refillYearBox() {
    const QList<AcademicYearModel> years = choices().years;
    {
        const QSignalBlocker blocker(m_yearBox);
        m_yearBox->clear();
        for (const AcademicYearModel& year : years)
            m_yearBox->addItem(year.name, year.id);
        // Looked up by id, not by name, so the right session is found even if two share a name.
        // Without a chosen session the box shows none.
        m_yearBox->setCurrentIndex(m_selectedYear ? m_yearBox->findData(m_selectedYear->id) : -1);
    }
    m_yearField->setVisible(!years.isEmpty());
}

void TimetablePage::refillTermBox() {
    {
        const QSignalBlocker blocker(m_termBox);
        m_termBox->clear();
        m_termBox->addItem(QStringLiteral("All Terms"), QString());
        for (const AcademicTermModel& term : termsOfSession())
            m_termBox->addItem(term.name, term.id);
        m_termBox->setCurrentIndex(m_selectedTerm ? m_termBox->findData(m_selectedTerm->id) : 0);
    }
    // Judged by the terms of all sessions, not just the chosen one: a session without terms of its
    // own still shows the box, with "All Terms" as its only item.
    m_termField->setVisible(!choices().terms.isEmpty());
}

void TimetablePage::refillTeacherBox() {
    const QList<TeacherEntry> teachers = choices().teachers;
    {
        const QSignalBlocker blocker(m_teacherBox);
        m_teacherBox->clear();
        for (const TeacherEntry& teacher : teachers)
            m_teacherBox->addItem(teacher.name, teacher.id);
        m_teacherBox->setCurrentIndex(m_selectedTeacher ? m_teacherBox->findData(m_selectedTeacher->id) : -1);
        m_teacherBox->setEnabled(!teachers.isEmpty());
    }
    showTeacherField();
}

void TimetablePage::showTeacherField() {
    // Outside the teacher view the field is always hidden. Within it, an empty box still appears
    // when the read of the teachers failed, so that the failure has a place to show.
    m_teacherField->setVisible(m_viewMode == ViewMode::Teacher &&
                               (m_teacherBox->count() > 0 || m_reads->teachers()->failure()));
}

void TimetablePage::chooseClass(const QString& name) {
    m_selectedClassName = name;
    // This local copy must live as long as `chosen`, which points into it.
    const QList<AcademicClassModel> classes = choices().classes;
    if (const AcademicClassModel* chosen = firstNamed(classes, name)) {
        m_selectedClass = *chosen;
        // A class without sections leaves no section chosen, never the previous class's.
        m_selectedSection.reset();
        m_selectedSectionName.clear();
        // The first section is taken at once, so that the section view has something to read as
        // soon as the class changes.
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
        // Searched only within the chosen class, so a section "A" of another class cannot be
        // picked by mistake.
        if (const SectionModel* chosen = firstNamed(m_selectedClass->sections, name))
            m_selectedSection = *chosen;
    }
    startFetch();
}

void TimetablePage::chooseMode(ViewMode mode) {
    // Clicking the chip that is already checked still emits a click; returning here saves a
    // needless read.
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    showTeacherField();
    startFetch();
}

void TimetablePage::chooseDay(const QString& day) {
    if (day.isEmpty() || day == m_selectedDay)
        return;
    m_selectedDay = day;
    // The query names no weekday, so the entries held already cover the other days and only the
    // filter has to run again.
    renderEntries();
}

void TimetablePage::startFetch() {
    // Gives signals a plain method to call. A QCoro task starts running when it is called and
    // carries on after the returned task is dropped, so nothing needs to wait for it here.
    fetchLiveEntries();
}

QCoro::Task<> TimetablePage::fetchLiveEntries() {
    // Without the session (or the view's classes or teachers) the entries read would not be the
    // chosen ones: the card says which list is missing instead.
    if (missingList()) {
        followReads();
        // Emitted on this path too, although nothing was read, so a listener waiting for the fetch
        // to end is not left waiting.
        emit entriesFetched();
        co_return;
    }
    if (m_viewMode == ViewMode::Section && !m_selectedSection) {
        // Without a section the section view has nothing to read: nobody reads the entries.
        m_reads->forgetEntries();
        renderEntries();
        emit entriesFetched();
        co_return;
    }
    // At most one of the section and teacher ids is filled. The section view sends its section and
    // an empty teacher, the teacher view the reverse, and the room view leaves both empty, so that
    // only session and term narrow the result.
    TimetableQuery query;
    query.yearId = m_selectedYear ? m_selectedYear->id : QString();
    query.termId = m_selectedTerm ? m_selectedTerm->id : QString();
    query.sectionId =
        m_viewMode == ViewMode::Section && m_selectedSection ? m_selectedSection->id : QString();
    query.teacherId =
        m_viewMode == ViewMode::Teacher && m_selectedTeacher ? m_selectedTeacher->id : QString();
    QPointer<TimetablePage> self(this);
    QCoro::Task<bool> reading = m_reads->readEntries(query);
    const bool landed = co_await std::move(reading);
    // A read that did not land draws nothing and emits nothing.
    if (!self || !landed)
        co_return;
    renderEntries();
    emit entriesFetched();
}

void TimetablePage::renderLoading() {
    // Comes first because the change may have made a missing list known, which moves the card on
    // to the entries before they are drawn.
    followReads();
    m_progress->setVisible(isLoading());
    renderEntries();
}

void TimetablePage::renderEntries() {
    // Safe to call as often as needed: the model leaves the view alone when the filtered rows are
    // the same.
    m_dayModel->show(entries(), timetabletext::dayToNumber(m_selectedDay));
    m_emptyState->setTitle(QStringLiteral("No classes scheduled for ") + m_selectedDay +
                           QStringLiteral(" on live server"));
    // For a chosen class "Grade 5" this reads "Grade 5 has no sections yet."; with no class chosen
    // it asks for one.
    m_idleText->setText(m_selectedClass ? m_selectedClass->name + QStringLiteral(" has no sections yet.")
                                        : QStringLiteral("Choose a class and section to see its timetable."));
    // Last, so that the card picks its page from the new row count and the new texts.
    m_listState->refresh();
}

// The id is taken by value on purpose: the caller passes it straight out of a model row, and that
// row can be replaced while the dialog or the server is being waited for.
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
    // Tested after the question because the page may have closed while it was open. Without a
    // repository there is nothing to send the removal to.
    if (!self || !confirmed || !m_repository)
        co_return;
    try {
        auto removal = m_repository->deleteTimetableEntry(entryId);
        const bool removed = co_await removal;
        if (!self)
            co_return;
        // An answer of false counts as a failure just like an exception: the user is told, and the
        // list is not read again.
        if (!removed) {
            SnackBar::show(this,
                           QStringLiteral("Failed to remove slot: the server did not confirm the removal."),
                           SnackBar::Kind::Error);
            co_return;
        }
    } catch (...) {
        // The exception can arrive after the page is gone, so the page is checked here as well
        // before it is used to show the message.
        if (self)
            SnackBar::show(this,
                           QStringLiteral("Failed to remove slot: ") +
                               timetabletext::failureText(std::current_exception()),
                           SnackBar::Kind::Error);
        co_return;
    }
    SnackBar::show(this, QStringLiteral("Timetable slot removed successfully"), SnackBar::Kind::Success);
    // The row is not taken out locally; reading again makes the list show what the server now
    // holds.
    co_await fetchLiveEntries();
}

void TimetablePage::startScheduleSlotDialog() {
    showScheduleSlotDialog();
}

// Collects the starting values for the dialog from what the page has selected, falling back to the
// first item of a list where nothing is chosen. Any value can still be absent when its list is
// empty.
ScheduleSlotChoices TimetablePage::scheduleSlotChoices() const {
    const TimetableChoices read = this->choices();
    ScheduleSlotChoices choices;
    choices.years = read.years;
    choices.year = m_selectedYear;
    if (!choices.year && !read.years.isEmpty())
        choices.year = read.years.first();
    choices.term = m_selectedTerm;
    choices.classes = read.classes;
    choices.academicClass = m_selectedClass;
    if (!choices.academicClass && !read.classes.isEmpty())
        choices.academicClass = read.classes.first();
    choices.section = m_selectedSection;
    // Depends on the class settled just above: with no class selected on the page, this is the
    // first section of the first class. A class without sections leaves the section empty.
    if (!choices.section && choices.academicClass && !choices.academicClass->sections.isEmpty())
        choices.section = choices.academicClass->sections.first();
    choices.periods = read.periods;
    if (!read.periods.isEmpty())
        choices.period = read.periods.first();
    choices.day = m_selectedDay;
    choices.teachers = read.teachers;
    // Only the teacher view names a teacher; otherwise the slot starts unassigned.
    if (m_viewMode == ViewMode::Teacher)
        choices.teacher = m_selectedTeacher;
    // A room the server did not send stays blank rather than a placeholder.
    if (m_selectedSection && m_selectedSection->room != SectionModel().room)
        choices.room = m_selectedSection->room;
    return choices;
}

QCoro::Task<> TimetablePage::showScheduleSlotDialog() {
    // The toolbar button and the button of the empty state both lead here, so the flag keeps a
    // second dialog from opening while the first is still being prepared or shown.
    if (!m_repository || !m_canSchedule || m_openingDialog)
        co_return;
    QPointer<TimetablePage> self(this);
    m_openingDialog = true;
    const ScheduleSlotChoices choices = scheduleSlotChoices();
    auto dialog = ScheduleSlotDialog::run(this, *m_repository, *m_reads, choices);
    const bool scheduled = co_await dialog;
    if (!self)
        co_return;
    // Cleared before the result is looked at; otherwise a cancelled dialog would leave both
    // buttons without effect from then on.
    m_openingDialog = false;
    if (!scheduled)
        co_return;
    SnackBar::show(this, QStringLiteral("Timetable slot scheduled successfully!"), SnackBar::Kind::Success);
    co_await fetchLiveEntries();
}
