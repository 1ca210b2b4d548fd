#include "features/attendance/presentation/AttendancePage.h"

#include "core/di/ServiceLocator.h"
#include "core/network/DioException.h"
#include "core/network/FailureMessage.h"
#include "core/network/NoAnswer.h"
#include "core/network/WirePage.h"
#include "core/network/WriteInFlight.h"
#include "core/storage/database/WatchedQuery.h"
#include "core/sync/OutboxSummary.h"
#include "core/utils/UnsavedWork.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/attendance/data/repositories/AttendanceLocalRepository.h"
#include "features/attendance/data/repositories/AttendanceRemoteRepository.h"
#include "features/attendance/domain/AttendanceRoster.h"
#include "features/attendance/domain/RegisterQueueNote.h"
#include "features/attendance/presentation/AttendanceRegisterModel.h"
#include "features/attendance/presentation/AttendanceRegisterView.h"
#include "features/attendance/presentation/AttendanceStatusStyle.h"
#include "features/attendance/presentation/FigureLabel.h"
#include "features/attendance/services/RegisterSave.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/auth/presentation/ActiveSchoolScope.h"
#include "features/productivity/presentation/Printing.h"
#include "features/productivity/services/DocumentPrintingService.h"
#include "features/students/data/repositories/StudentLocalRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "ui/school/SchoolScope.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/DateRangePicker.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/FigureValue.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/PageHeading.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/SnackBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <utility>

using namespace std::chrono_literals;

namespace {
const QString kTotal; // the figures' key of the student count
const QString kPreferredClass = QStringLiteral("Grade 10");
const QString kPreferredSection = QStringLiteral("A");

// What one read of the register asks for.
struct RegisterSelection {
    QString classId;
    QString className;
    QString sectionId;
    QString section;
    QDateTime date;
    QString school; // whose stored marks an offline read shows
};

// The signed-in school, when there is one.
std::optional<Tenant> signedInSchool() {
    if (auto* bloc = slIfRegistered<AuthBloc>()) {
        if (const AuthSession* session = bloc->session())
            return session->tenant;
    }
    return std::nullopt;
}

bool hasLocalStore() {
    return slIfRegistered<StudentLocalRepository>() && slIfRegistered<AttendanceLocalRepository>();
}

// Shows lines of the register as they come: after those shown (`replace` false) or in their place.
// Answers false once nobody waits for them, which ends the read.
using ShowLines = std::function<bool(QList<AttendanceRowModel> lines, bool replace)>;

// The class's students page by page, with the day's marks read beside them (they do not depend on
// the students). Lines shown before the marks came are shown again with them.
QCoro::Task<> readOnline(StudentRemoteRepository& students, AttendanceRemoteRepository& marks,
                         RegisterSelection selection, ShowLines show) {
    StudentQuery query;
    query.classId = selection.classId;
    query.sectionId = selection.sectionId;
    QCoro::Task<QList<StudentAttendanceItemModel>> marksRead =
        marks.fetchStudentAttendance(AttendanceBulk::dateKey(selection.date));
    PageCursor pages = students.studentPages(std::move(query));
    QList<StudentRemoteModel> listed;
    std::optional<QList<StudentAttendanceItemModel>> dayMarks;
    bool shownWithoutMarks = false;
    for (bool first = true;; first = false) {
        std::optional<WirePage> page = co_await pages.next();
        if (!page) {
            if (first)
                throw std::runtime_error("the server answered the students read without a list");
            break;
        }
        const QList<StudentRemoteModel> inClass = AttendanceRoster::inClass(
            StudentRemoteRepository::studentsOf(*page), selection.className, selection.section);
        if (!dayMarks && marksRead.isReady()) {
            QList<StudentAttendanceItemModel> arrived = co_await std::move(marksRead);
            dayMarks = std::move(arrived);
        }
        shownWithoutMarks = shownWithoutMarks || (!dayMarks && !inClass.isEmpty());
        listed.append(inClass);
        if (!show(AttendanceRoster::rows(inClass, dayMarks.value_or(QList<StudentAttendanceItemModel>{})),
                  false))
            co_return;
    }
    if (!dayMarks) {
        QList<StudentAttendanceItemModel> arrived = co_await std::move(marksRead);
        if (shownWithoutMarks)
            show(AttendanceRoster::rows(listed, arrived), true);
    }
}

// The register from this computer's store: its students and the day's stored marks.
QCoro::Task<QList<AttendanceRowModel>> readStored(RegisterSelection selection) {
    QList<StudentsTableData> rows;
    if (auto* local = slIfRegistered<StudentLocalRepository>())
        rows = co_await local->getAllStudents();
    QList<AttendanceTableData> stored;
    if (auto* local = slIfRegistered<AttendanceLocalRepository>())
        stored = co_await local->getAttendanceForDate(selection.date, selection.school);
    QList<StudentRemoteModel> students;
    students.reserve(rows.size());
    for (const StudentsTableData& row : rows)
        students.append(AttendanceRoster::studentOf(row));
    co_return AttendanceRoster::rows(
        AttendanceRoster::inClass(students, selection.className, selection.section),
        AttendanceRoster::marksOf(stored, rows));
}

// From the server; from the store when no server repository is registered, or when the server gave no
// answer and the store can stand in. Any other failure reaches the caller. Answers whether the lines
// came from the store.
QCoro::Task<bool> readRegister(RegisterSelection selection, ShowLines show) {
    auto* students = slIfRegistered<StudentRemoteRepository>();
    auto* marks = slIfRegistered<AttendanceRemoteRepository>();
    if (students && marks) {
        try {
            QCoro::Task<> reading = readOnline(*students, *marks, selection, show);
            co_await std::move(reading);
            co_return false;
        } catch (const DioException& error) {
            if (!isNoAnswer(error) || !hasLocalStore())
                throw;
        }
    }
    QList<AttendanceRowModel> rows = co_await readStored(std::move(selection));
    show(std::move(rows), true);
    co_return true;
}

QPushButton* headingButton(const QString& text, const QString& glyph, const QString& variant,
                           QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setProperty("variant", variant);
    button->setIcon(AppIcons::icon(glyph, variant == QLatin1String("filled") ? AppTheme::current().onPrimary
                                                                             : AppTheme::current().primary));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A warning under the heading, hidden until the page has something to say.
QLabel* headingNote(const QString& name, const QString& text, PageHeading* heading) {
    QLabel* note = dialogchrome::textLabel(text, heading, 0, 600);
    note->setObjectName(name);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().warning.name()));
    note->hide();
    heading->addNote(note);
    return note;
}

bool isSaveKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_S && key.modifiers() == Qt::ControlModifier;
}

QString percentOf(int count, int total) {
    if (total == 0)
        return QStringLiteral("0");
    return QString::number(static_cast<qint64>(std::floor(count * 100.0 / total + 0.5)));
}
} // namespace

AttendancePage::AttendancePage(QWidget* parent)
    : QWidget(parent) {
    build();
    m_school = activeSchoolScope(this);
    m_school->track(m_loads);
    m_school->holdWrites({m_save, m_markAll});
    connect(m_school, &SchoolScope::cleared, this, [this] {
        m_model->setRows({});
        m_loading = true;
        m_loaded = false;
        m_loadError.reset();
        // The old school's classes and sections go too; the new school's fill the pickers once read.
        m_choices.clear();
        m_classesNotice->hide();
        const QSignalBlocker classes(m_classBox);
        const QSignalBlocker sections(m_sectionBox);
        m_classBox->clear();
        m_sectionBox->clear();
        render();
    });
    connect(m_school, &SchoolScope::reloadRequested, this, [this] {
        if (m_started)
            start();
    });
}

AttendancePage::~AttendancePage() = default;

void AttendancePage::build() {
    setProperty("role", "page");
    setObjectName(QStringLiteral("attendancePage"));
    m_model = new AttendanceRegisterModel(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);
    column->addWidget(buildHeading());
    column->addWidget(buildSelectionBar());
    column->addWidget(buildFigures());
    column->addWidget(buildRegisterArea(), 1);
    connect(m_model, &AttendanceRegisterModel::countsChanged, this, &AttendancePage::updateFigures);
    fillClassChoices({});
    updateDateChip();
    render();
}

QWidget* AttendancePage::buildHeading() {
    auto* heading = new PageHeading(QStringLiteral("High-Speed Classroom Attendance"), this);
    heading->setSubtitle(
        QStringLiteral("Keyboard-driven register: Use keys [P] Present, [A] Absent, [L] Late, [E] Leave"));
    m_offlineNotice = headingNote(
        QStringLiteral("attendanceOfflineNotice"),
        QStringLiteral(
            "The server could not be reached: this register shows the data saved on this computer."),
        heading);
    m_classesNotice = headingNote(QStringLiteral("attendanceClassesNotice"), QString(), heading);
    m_queueNotice = headingNote(QStringLiteral("attendanceQueueNotice"), QString(), heading);
    m_untakenNotice = headingNote(QStringLiteral("attendanceUntakenNotice"), QString(), heading);
    m_print = headingButton(QStringLiteral("Print Register"), QStringLiteral("print"),
                            QStringLiteral("outlined"), heading);
    m_markAll = headingButton(QStringLiteral("Mark All Present"), QStringLiteral("check"),
                              QStringLiteral("outlined"), heading);
    m_save = headingButton(QStringLiteral("Save Attendance (Ctrl+S)"), QStringLiteral("save"),
                           QStringLiteral("filled"), heading);
    m_saveRing = new ProgressRing(16, AppTheme::current().onPrimary, m_save);
    m_saveRing->hide();
    for (QPushButton* button : {m_print, m_markAll, m_save})
        heading->addAction(button);
    connect(m_print, &QPushButton::clicked, this, &AttendancePage::printRegister);
    connect(m_markAll, &QPushButton::clicked, this, &AttendancePage::markAllPresent);
    connect(m_save, &QPushButton::clicked, this, &AttendancePage::save);
    return heading;
}

QWidget* AttendancePage::buildSelectionBar() {
    auto* bar = new QFrame(this);
    bar->setProperty("card", true);
    // The choices and the key legend wrap onto a second row rather than squeeze on a narrow window.
    auto* row = new FlowLayout(bar, 12);
    row->setContentsMargins(12, 10, 12, 10);
    m_dateChip = new QPushButton(bar);
    m_dateChip->setObjectName(QStringLiteral("attendanceDate"));
    m_dateChip->setProperty("variant", QStringLiteral("tonal"));
    m_dateChip->setIcon(
        AppIcons::icon(QStringLiteral("calendar_today"), AppTheme::current().onPrimaryContainer));
    m_dateChip->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_dateChip);
    m_classBox = new ChoiceBox(bar);
    m_classBox->setAccessibleName(QStringLiteral("Class"));
    m_sectionBox = new ChoiceBox(bar);
    m_sectionBox->setAccessibleName(QStringLiteral("Section"));
    for (const auto& [caption, box] : {std::pair{QStringLiteral("Class"), m_classBox},
                                       std::pair{QStringLiteral("Section"), m_sectionBox}}) {
        auto* choice = new QWidget(bar);
        auto* pair = new QHBoxLayout(choice);
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(12);
        auto* label = dialogchrome::textLabel(caption, choice, 0, 600);
        label->setBuddy(box);
        pair->addWidget(label);
        pair->addWidget(box);
        row->addWidget(choice);
    }
    QString legend = QStringLiteral("Keys: ");
    const QList<AttendanceStatusStyle>& styles = AttendanceStatusStyle::all();
    for (int i = 0; i < styles.size(); ++i)
        legend += QStringLiteral("<span style=\"color:%1\">[%2] %3%4</span>")
                      .arg(readableink::onCard(styles[i].colour).name(), QString(styles[i].letter),
                           styles[i].label, i + 1 < styles.size() ? QStringLiteral(" · ") : QString());
    auto* keys = new QLabel(legend, bar);
    keys->setTextFormat(Qt::RichText);
    row->addWidget(keys);
    connect(m_dateChip, &QPushButton::clicked, this, &AttendancePage::pickDate);
    connect(m_classBox, &QComboBox::currentIndexChanged, this, [this] {
        fillSectionChoices();
        reload();
    });
    connect(m_sectionBox, &QComboBox::currentIndexChanged, this, [this] { reload(); });
    return bar;
}

QWidget* AttendancePage::buildFigures() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const auto badge = [this, strip, row](const QString& key, const QString& label, const QColor& colour) {
        auto* frame = new QFrame(strip);
        frame->setProperty("card", true);
        auto* line = new QHBoxLayout(frame);
        line->setContentsMargins(12, 6, 12, 6);
        line->setSpacing(6);
        auto* dot = new QLabel(frame);
        dot->setFixedSize(10, 10);
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(colour.name()));
        line->addWidget(dot);
        auto* caption =
            key == AttendanceStatus::present ? new FigureLabel(frame) : dialogchrome::textLabel(label, frame);
        caption->setText(label);
        line->addWidget(caption);
        auto* value = new FigureLabel(frame);
        QFont bold = value->font();
        bold.setWeight(QFont::Bold);
        value->setFont(bold);
        value->setText(QStringLiteral("0"));
        line->addWidget(value);
        row->addWidget(frame);
        m_figureValues.insert(key, value);
        return caption;
    };
    badge(kTotal, QStringLiteral("Total Students: "), AppTheme::current().primary);
    for (const AttendanceStatusStyle& style : AttendanceStatusStyle::all()) {
        QLabel* caption =
            badge(style.status, style.label + QStringLiteral(": "), readableink::onCard(style.colour));
        if (style.status == AttendanceStatus::present) {
            m_presentLabel = static_cast<FigureLabel*>(caption);
            m_presentLabel->expectWidest(QStringLiteral("Present (100%): "));
        }
    }
    row->addStretch(1);
    updateFigures(AttendanceStatus::all());
    return strip;
}

QWidget* AttendancePage::buildRegisterArea() {
    auto* card = new QFrame(this);
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(1, 1, 1, 1);
    m_area = new QStackedWidget(card);
    column->addWidget(m_area);

    m_loadingArea = dialogchrome::loadingState(m_area);
    m_errorArea =
        new RetryState(QStringLiteral("The register could not be loaded"), QStringLiteral("Retry"), m_area);
    connect(m_errorArea, &RetryState::retryRequested, this, &AttendancePage::reload);

    m_emptyArea = new QWidget(m_area);
    auto* empty = new QVBoxLayout(m_emptyArea);
    empty->addStretch(1);
    empty->addWidget(
        dialogchrome::iconLabel(QStringLiteral("groups"), AppTheme::current().textMuted, 48, m_emptyArea), 0,
        Qt::AlignHCenter);
    m_emptyTitle = dialogchrome::textLabel(QString(), m_emptyArea, 2, 600);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    empty->addWidget(m_emptyTitle);
    auto* hint = dialogchrome::textLabel(
        QStringLiteral("Enroll students from the Students page or synchronize classroom records with cloud."),
        m_emptyArea);
    hint->setProperty("role", "muted");
    hint->setAlignment(Qt::AlignCenter);
    empty->addWidget(hint);
    empty->addStretch(1);

    m_registerArea = new QWidget(m_area);
    auto* list = new QVBoxLayout(m_registerArea);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    auto* header = new QWidget(m_registerArea);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 8, 16, 8);
    m_numberTitle = dialogchrome::textLabel(m_model->numberTitle(), header, 0, 700);
    m_numberTitle->setFixedWidth(AttendanceRowDelegate::rollColumnWidth - 16);
    m_numberTitle->setWordWrap(true); // "Roll / Admission No" may need two lines
    headerRow->addWidget(m_numberTitle);
    // Lines arrive page by page, so the title follows every change of the rows, not only a reset.
    const auto retitle = [this] { m_numberTitle->setText(m_model->numberTitle()); };
    connect(m_model, &QAbstractItemModel::modelReset, m_numberTitle, retitle);
    connect(m_model, &QAbstractItemModel::rowsInserted, m_numberTitle, retitle);
    headerRow->addWidget(dialogchrome::textLabel(QStringLiteral("Student Name"), header, 0, 700), 1);
    headerRow->addWidget(dialogchrome::textLabel(QStringLiteral("Attendance Status"), header, 0, 700));
    list->addWidget(header);
    list->addWidget(dialogchrome::divider(m_registerArea));
    m_view = new AttendanceRegisterView(m_model, m_registerArea);
    list->addWidget(m_view, 1);
    connect(m_view, &AttendanceRegisterView::saveRequested, this, &AttendancePage::save);

    for (QWidget* state : {m_loadingArea, static_cast<QWidget*>(m_errorArea), m_emptyArea, m_registerArea})
        m_area->addWidget(state);
    return card;
}

QString AttendancePage::numberColumnTitle() const {
    return m_numberTitle->text();
}

void AttendancePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_started) {
        m_started = true;
        watchQueue();
        start();
    }
}

QCoro::Task<> AttendancePage::start() {
    QPointer<AttendancePage> self(this);
    const qint64 school = m_school->generation();
    QList<AcademicClassModel> classes;
    QString failure;
    if (auto* academics = slIfRegistered<AcademicsRepository>()) {
        try {
            QCoro::Task<QList<AcademicClassModel>> reading = academics->fetchClassesOrThrow();
            classes = co_await std::move(reading);
        } catch (const std::exception& error) {
            failure = failureMessage(error);
        }
    }
    if (!self || !m_school->isCurrent(school))
        co_return;
    // The usual class names still open a register kept on this computer, but the office must know
    // they are not the school's list.
    m_classesNotice->setText(
        QStringLiteral("The school's classes could not be loaded, so the pickers offer the usual class "
                       "names. %1")
            .arg(failure));
    m_classesNotice->setVisible(!failure.isEmpty());
    fillClassChoices(classes);
    co_await reload();
}

void AttendancePage::fillClassChoices(const QList<AcademicClassModel>& classes) {
    m_choices.clear();
    for (const AcademicClassModel& academicClass : classes) {
        ClassChoice choice{academicClass.id, academicClass.name, {}};
        for (const SectionModel& section : academicClass.sections)
            choice.sections.append({section.id, section.name});
        m_choices.append(choice);
    }
    if (m_choices.isEmpty()) {
        for (const QString& name :
             {QStringLiteral("Grade 10"), QStringLiteral("Grade 9"), QStringLiteral("Grade 8")})
            m_choices.append({QString(), name, {}});
    }
    const QSignalBlocker blocker(m_classBox);
    m_classBox->clear();
    for (const ClassChoice& choice : m_choices)
        m_classBox->addItem(choice.name, choice.id);
    m_classBox->setCurrentIndex(std::max(0, m_classBox->findText(kPreferredClass)));
    fillSectionChoices();
}

void AttendancePage::fillSectionChoices() {
    const int chosen = m_classBox->currentIndex();
    QList<QPair<QString, QString>> sections;
    if (chosen >= 0 && chosen < m_choices.size())
        sections = m_choices[chosen].sections;
    if (sections.isEmpty())
        sections = {{QString(), QStringLiteral("A")},
                    {QString(), QStringLiteral("B")},
                    {QString(), QStringLiteral("C")}};
    const QSignalBlocker blocker(m_sectionBox);
    m_sectionBox->clear();
    for (const auto& [id, name] : sections) {
        m_sectionBox->addItem(OutboxSummary::sectionLabel(name), id);
        m_sectionBox->setItemData(m_sectionBox->count() - 1, name, Qt::UserRole + 1);
    }
    m_sectionBox->setCurrentIndex(std::max(0, m_sectionBox->findData(kPreferredSection, Qt::UserRole + 1)));
}

QString AttendancePage::selectedClass() const {
    return m_classBox->currentText();
}

QString AttendancePage::selectedSection() const {
    return m_sectionBox->currentData(Qt::UserRole + 1).toString();
}

QCoro::Task<> AttendancePage::reload() {
    // Right after a school switch the pickers are empty until the new school's classes are read;
    // that read reloads the register itself.
    if (m_classBox->count() == 0)
        co_return;
    QPointer<AttendancePage> self(this);
    const qint64 ticket = m_loads.next();
    m_loading = true;
    m_loaded = false;
    m_loadError.reset();
    m_model->setRows({});
    render();
    RegisterSelection selection{m_classBox->currentData().toString(),
                                selectedClass(),
                                m_sectionBox->currentData().toString(),
                                selectedSection(),
                                m_date,
                                shownRegister().school};
    // Lines are shown as they come; the register stays unsaved until the whole class and its marks are in.
    const ShowLines show = [self, this, ticket](QList<AttendanceRowModel> lines, bool replace) {
        if (!self || !m_loads.isLatest(ticket))
            return false;
        m_school->settle();
        if (replace)
            m_model->setRows(std::move(lines));
        else
            m_model->appendRows(lines);
        render();
        return true;
    };
    std::optional<QString> failure;
    bool stored = false;
    try {
        QCoro::Task<bool> reading = readRegister(std::move(selection), show);
        stored = co_await std::move(reading);
    } catch (const std::exception& error) {
        failure = failureMessage(error);
    }
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    m_school->settle();
    m_loading = false;
    m_loaded = !failure;
    if (failure) {
        m_loadError = failure;
        m_errorArea->setMessage(*failure);
    }
    m_fromStore = !failure && stored;
    m_offlineNotice->setVisible(m_fromStore);
    render();
    if (m_loaded && m_model->rowCount() > 0) {
        // After the register is laid out, so the first line scrolls into view.
        QTimer::singleShot(0, this, [this] {
            if (m_model->rowCount() > 0 && currentArea() == m_registerArea)
                m_view->focusRow(0);
        });
    }
    emit loadFinished();
}

void AttendancePage::markAllPresent() {
    if (m_loading || !m_loaded)
        return;
    m_model->markAll(AttendanceStatus::present);
}

QCoro::Task<> AttendancePage::save() {
    if (m_saving || m_loading || !m_loaded || m_model->rowCount() == 0)
        co_return;
    QPointer<AttendancePage> self(this);
    m_saving = true;
    render();
    const QList<AttendanceRowModel> rows = m_model->rows();
    const int count = static_cast<int>(rows.size());
    const qint64 shownLoad = m_loads.current();
    // A school switch waits for the server's word on this register.
    const WriteInFlight saving(QStringLiteral("the attendance register of %1 students").arg(count), this);
    std::optional<QString> failure;
    RegisterSaveOutcome outcome = RegisterSaveOutcome::recorded;
    const QDateTime date = m_date;
    try {
        QueuedRegister taken = shownRegister();
        outcome = co_await saveRegister(rows, date, std::move(taken));
    } catch (const std::exception& error) {
        failure = failureMessage(error);
    }
    if (!self)
        co_return;
    m_saving = false;
    render();
    if (failure) {
        SnackBar::show(this, QStringLiteral("Failed to save attendance online: ") + *failure,
                       SnackBar::Kind::Error);
        emit saveFinished();
        co_return;
    }
    // Recorded, or kept here to be sent: either way the marks are no longer unsaved edits.
    if (m_loads.isLatest(shownLoad))
        m_model->keepAsSaved(rows);
    switch (outcome) {
    case RegisterSaveOutcome::recorded:
        SnackBar::show(
            this,
            QStringLiteral("Successfully recorded %1 attendance marks online on cloud server.").arg(count),
            SnackBar::Kind::Success, 2s);
        break;
    case RegisterSaveOutcome::recordedOlderCopiesKept:
        SnackBar::show(
            this,
            QStringLiteral("Successfully recorded %1 attendance marks online on cloud server. Older "
                           "copies of this register kept on this computer could not be removed; "
                           "they will not be sent.")
                .arg(count),
            SnackBar::Kind::Warning);
        break;
    case RegisterSaveOutcome::waiting:
        SnackBar::show(this,
                       QStringLiteral("The server could not be reached. The register of %1 students is saved "
                                      "on this computer and will be sent when the server is reachable.")
                           .arg(count),
                       SnackBar::Kind::Warning);
        break;
    case RegisterSaveOutcome::inDoubt:
        SnackBar::show(
            this,
            QStringLiteral("The server did not confirm the register of %1 students: it may already "
                           "be saved. It is kept on this computer and will be confirmed when the "
                           "server answers.")
                .arg(count),
            SnackBar::Kind::Warning);
        break;
    case RegisterSaveOutcome::storedLocally:
        SnackBar::show(this,
                       QStringLiteral("Saved %1 attendance marks locally. Queued for cloud sync.").arg(count),
                       SnackBar::Kind::Success, 2s);
        break;
    }
    emit saveFinished();
}

QueuedRegister AttendancePage::shownRegister() const {
    const std::optional<Tenant> school = signedInSchool();
    return QueuedRegister{school ? school->id : QString(), selectedClass(), selectedSection(),
                          AttendanceBulk::dateKey(m_date)};
}

void AttendancePage::watchQueue() {
    auto* local = slIfRegistered<AttendanceLocalRepository>();
    if (!local || m_queue)
        return;
    m_queue = local->watchQueuedWrites();
    connect(m_queue.get(), &QueryWatcher::updated, this, &AttendancePage::updateQueueNote);
}

void AttendancePage::updateQueueNote() {
    const QList<SyncOutboxTableData> outbox =
        m_queue ? m_queue->value().value_or(QList<SyncOutboxTableData>()) : QList<SyncOutboxTableData>();
    const QString note = registerQueueNote(outbox, shownRegister().reference());
    m_queueNotice->setText(note);
    m_queueNotice->setVisible(!note.isEmpty());
}

QString AttendancePage::printTitle() const {
    return QStringLiteral("Attendance Register — ") + selectedClass() + QStringLiteral(" (") +
           selectedSection() + QLatin1Char(')');
}

QString AttendancePage::printFileBaseName() const {
    return QStringLiteral("Attendance_") + selectedClass() + QLatin1Char('_') + selectedSection() +
           QLatin1Char('_') + m_date.toString(QStringLiteral("yyyyMMdd"));
}

AttendanceSummaryPrintData AttendancePage::printData() const {
    AttendanceSummaryPrintData data;
    const std::optional<Tenant> school = signedInSchool();
    data.schoolName = school ? school->name : QString();
    data.className = selectedClass();
    data.section = selectedSection();
    data.fromDate = m_date;
    data.toDate = m_date;
    data.workingDays = 1;
    const QList<AttendanceRowModel>& rows = m_model->rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString& status = rows[i].status;
        AttendanceSummaryStudentRow row;
        row.studentName = rows[i].studentName;
        row.rollNumber = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        row.admissionNumber = rows[i].admissionNumber;
        row.totalDays = 1;
        row.present = status == AttendanceStatus::present ? 1 : 0;
        row.absent = status == AttendanceStatus::absent ? 1 : 0;
        row.late = status == AttendanceStatus::late ? 1 : 0;
        row.leave = status == AttendanceStatus::leave ? 1 : 0;
        data.rows.append(row);
    }
    return data;
}

QCoro::Task<> AttendancePage::printRegister() {
    if (m_loading || !m_loaded || m_model->rowCount() == 0)
        co_return;
    const AttendanceSummaryPrintData data = printData();
    printing::DocumentBuilder builder = [data] {
        return ServiceLocator::instance().get<DocumentPrintingService>().generateAttendanceSummaryPdf(data);
    };
    const QString fileBaseName = printFileBaseName();
    const QString title = printTitle();
    co_await printing::showPreview(this, std::move(builder), fileBaseName, title);
}

QDate AttendancePage::lastPickableDay(const QDate& today) {
    return std::max(lastPickableDate, today);
}

QCoro::Task<> AttendancePage::pickDate() {
    QPointer<AttendancePage> self(this);
    const QDate last = lastPickableDay(QDate::currentDate());
    const std::optional<QDate> initial = m_date.date();
    const std::optional<QDate> picked =
        co_await DateRangePicker::pickDay(this, firstPickableDate, last, initial);
    if (!self || !picked)
        co_return;
    m_date = QDateTime(*picked, QTime(0, 0));
    updateDateChip();
    co_await reload();
}

void AttendancePage::updateDateChip() {
    m_dateChip->setText(
        QLocale(QLocale::English).toString(m_date.date(), QStringLiteral("ddd, MMM d, yyyy")));
}

void AttendancePage::updateFigures(const QStringList& statuses) {
    const int total = m_model->rowCount();
    // A register loading or not read is unknown, and a day never taken has no counts until the
    // teacher marks it: its default marks are no record of the day.
    const bool listed = !m_loading && m_loaded;
    const bool counted = listed && (total == 0 || m_model->isTaken() || m_model->isMarkedHere());
    m_figureValues.value(kTotal)->setFigure(listed ? QString::number(total) : FigureValue::kUnknown);
    for (const QString& status : statuses) {
        if (FigureLabel* value = m_figureValues.value(status))
            value->setFigure(counted ? QString::number(m_model->count(status)) : FigureValue::kUnknown);
    }
    m_presentLabel->setFigure(counted ? QStringLiteral("Present (") +
                                            percentOf(m_model->count(AttendanceStatus::present), total) +
                                            QStringLiteral("%): ")
                                      : QStringLiteral("Present: "));
    // No count exceeds the total, so marking never needs more room than this.
    if (total != m_figureTotal) {
        m_figureTotal = total;
        const QString widestCount(QString::number(total).size(), QLatin1Char('0'));
        for (FigureLabel* value : std::as_const(m_figureValues))
            value->expectWidest(widestCount);
    }
    updateEditState();
}

void AttendancePage::updateEditState() {
    const QString day = m_dateChip->text();
    const bool untaken = !m_loading && m_loaded && m_model->rowCount() > 0 && !m_model->isTaken();
    if (untaken)
        m_untakenNotice->setText(
            (m_fromStore ? QStringLiteral("No marks for %1 are saved on this computer")
                         : QStringLiteral("Attendance for %1 has not been taken yet"))
                .arg(day) +
            QStringLiteral(
                ": every student starts as Present, and nothing is recorded until the register is saved."));
    m_untakenNotice->setVisible(untaken);
    if (m_model->hasChanges())
        UnsavedWork::mark(this,
                          QStringLiteral("the marks of the %1 - %2 register for %3")
                              .arg(selectedClass(), OutboxSummary::sectionLabel(selectedSection()), day));
    else
        UnsavedWork::clear(this);
}

QStringList AttendancePage::figures() const {
    QStringList figures;
    const QStringList keys = QStringList{kTotal} + AttendanceStatus::all();
    for (const QString& key : keys) {
        QLabel* value = m_figureValues.value(key);
        const auto* caption = qobject_cast<QLabel*>(value->parentWidget()->layout()->itemAt(1)->widget());
        figures << caption->text() + value->text();
    }
    return figures;
}

QWidget* AttendancePage::currentArea() const {
    return m_area->currentWidget();
}

QString AttendancePage::emptyText() const {
    return m_emptyTitle->text();
}

void AttendancePage::render() {
    if (m_loading && m_model->rowCount() == 0)
        m_area->setCurrentWidget(m_loadingArea);
    else if (m_loadError)
        m_area->setCurrentWidget(m_errorArea);
    else if (m_model->rowCount() > 0)
        m_area->setCurrentWidget(m_registerArea);
    else
        m_area->setCurrentWidget(m_emptyArea);
    m_emptyTitle->setText(QStringLiteral("No students registered in ") + selectedClass() +
                          QStringLiteral(" - ") + OutboxSummary::sectionLabel(selectedSection()));
    updateQueueNote();
    updateFigures(AttendanceStatus::all());

    const bool ready = !m_loading && m_loaded;
    m_print->setEnabled(ready && m_model->rowCount() > 0);
    m_markAll->setEnabled(ready);
    m_save->setEnabled(ready && !m_saving);
    m_save->setText(m_saving ? QStringLiteral("Saving...") : QStringLiteral("Save Attendance (Ctrl+S)"));
    m_save->setIcon(m_saving ? QIcon()
                             : AppIcons::icon(QStringLiteral("save"), AppTheme::current().onPrimary));
    m_saveRing->setVisible(m_saving);
    if (m_saving)
        m_saveRing->move(12, (m_save->height() - m_saveRing->height()) / 2);
}

bool AttendancePage::event(QEvent* event) {
    // Ctrl+S saves the register wherever the focus is on the page; the shell's own Ctrl+S would only
    // say that nothing is saved. A focused line handles the key itself and never lets it get here.
    if (event->type() == QEvent::ShortcutOverride && isSaveKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
            save();
        return true;
    }
    return QWidget::event(event);
}

void AttendancePage::keyPressEvent(QKeyEvent* event) {
    // The save ran when the key was claimed from the shortcuts.
    if (isSaveKey(*event))
        return event->accept();
    QWidget::keyPressEvent(event);
}
