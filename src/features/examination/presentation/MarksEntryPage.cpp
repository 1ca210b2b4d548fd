#include "features/examination/presentation/MarksEntryPage.h"

#include "core/di/ServiceLocator.h"
#include "core/errors/StateError.h"
#include "core/network/DioException.h"
#include "core/network/FailureMessage.h"
#include "core/network/NoAnswer.h"
#include "core/sync/SyncEngine.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/auth/presentation/ActiveSchoolScope.h"
#include "features/examination/domain/models/AwardList.h"
#include "features/examination/presentation/MarksSheetDelegate.h"
#include "features/examination/presentation/MarksSheetModel.h"
#include "features/examination/presentation/SavedSheet.h"
#include "features/productivity/presentation/Printing.h"
#include "features/productivity/services/DocumentPrintingService.h"
#include "features/students/data/models/ListedNumber.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "ui/school/SchoolScope.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/ColumnShares.h"
#include "ui/widgets/FigureValue.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/PageHeading.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/SnackBar.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {
const QColor kSaveBlue = QColor::fromRgba(0xFF0F62FE);
const QColor kInvalidRed = QColor::fromRgba(0xFFDA1E28);
const QString kNoStudents = QStringLiteral("No students found for this class & section.");

const AuthSession* currentSession() {
    AuthBloc* bloc = slIfRegistered<AuthBloc>();
    return bloc ? bloc->session() : nullptr;
}

bool isSaveKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_S && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// A read's answer, and whether this computer's data stood in for a server that could not be reached.
template <typename T> struct StandIn {
    T value;
    bool offline = false;
};

// The server's classes; when it gives none, or cannot be reached, those of the school's local
// students. Any other failure, and one that nothing local stands in for, reaches the caller.
QCoro::Task<StandIn<QList<SheetClassChoice>>> readClassChoices(ExaminationService* service,
                                                               QString tenantId) {
    StandIn<QList<SheetClassChoice>> read;
    std::exception_ptr unanswered;
    if (AcademicsRepository* academics = slIfRegistered<AcademicsRepository>()) {
        try {
            QCoro::Task<QList<AcademicClassModel>> reading = academics->fetchClassesOrThrow();
            const QList<AcademicClassModel> models = co_await std::move(reading);
            read.value = MarksSheetChoices::fromServer(models);
        } catch (const DioException& error) {
            if (!isNoAnswer(error))
                throw;
            unanswered = std::current_exception();
        }
    }
    if (read.value.isEmpty() && service && !tenantId.isEmpty()) {
        try {
            QCoro::Task<QList<StudentsTableData>> reading = service->getLocalStudents(tenantId);
            const QList<StudentsTableData> local = co_await std::move(reading);
            read.value = MarksSheetChoices::fromLocalStudents(local);
        } catch (const std::exception&) {
            // The sheet's own read reports a store that cannot be read.
        }
    }
    if (unanswered && read.value.isEmpty())
        std::rethrow_exception(unanswered);
    read.offline = static_cast<bool>(unanswered);
    co_return read;
}

// The subjects mapped to the class on the server, in its order; the fixed list when it maps none,
// when the class comes from this computer (it has no server id to ask with) or when the server
// cannot be reached. Any other failure reaches the caller.
QCoro::Task<StandIn<QStringList>> readSubjectChoices(SheetClassChoice chosen) {
    StandIn<QStringList> read;
    AcademicsRepository* academics = slIfRegistered<AcademicsRepository>();
    if (academics && !chosen.id.isEmpty()) {
        try {
            QCoro::Task<QList<ClassSubjectModel>> reading = academics->fetchClassSubjectsOrThrow(chosen.id);
            const QList<ClassSubjectModel> mapped = co_await std::move(reading);
            for (const ClassSubjectModel& subject : mapped) {
                const QString name = subject.subjectName.trimmed();
                if (subject.isActive && !name.isEmpty() && !read.value.contains(name))
                    read.value.append(name);
            }
        } catch (const DioException& error) {
            if (!isNoAnswer(error))
                throw;
            read.offline = true;
        }
    }
    if (read.value.isEmpty())
        read.value = MarksSheetChoices::fixedSubjects();
    co_return read;
}

// The students of the chosen class and section from the server; from the school's local rows when
// the class has no server id or the server cannot be reached. A server failure that no local row
// stands in for, and a failing local read, reach the caller.
QCoro::Task<StandIn<QList<StudentRemoteModel>>> readSheetStudents(ExaminationService* service,
                                                                  QString tenantId, SheetClassChoice chosen,
                                                                  std::optional<SheetSectionChoice> section) {
    StandIn<QList<StudentRemoteModel>> read;
    std::exception_ptr unanswered;
    StudentRemoteRepository* remote = slIfRegistered<StudentRemoteRepository>();
    if (remote && !chosen.id.isEmpty()) {
        StudentQuery query;
        query.classId = chosen.id;
        if (section)
            query.sectionId = section->id;
        try {
            QCoro::Task<QList<StudentRemoteModel>> reading = remote->readStudents(query);
            read.value = co_await std::move(reading);
            co_return read;
        } catch (const DioException& error) {
            if (!isNoAnswer(error))
                throw;
            unanswered = std::current_exception();
        }
    }
    if (service && !tenantId.isEmpty()) {
        QCoro::Task<QList<StudentsTableData>> reading = service->getLocalStudents(tenantId);
        const QList<StudentsTableData> rows = co_await std::move(reading);
        for (const StudentsTableData& row : rows) {
            if (row.className.trimmed().compare(chosen.name, Qt::CaseInsensitive) != 0)
                continue;
            if (section && !section->matches(row.sectionName))
                continue;
            StudentRemoteModel student = StudentRemoteModel::fromLocalRow(row);
            student.id = studentIdOf(row);
            read.value.append(std::move(student));
        }
    }
    if (unanswered && read.value.isEmpty())
        std::rethrow_exception(unanswered);
    read.offline = static_cast<bool>(unanswered);
    co_return read;
}

QList<MarksSheetModel::Line> sheetLines(const QList<StudentRemoteModel>& students,
                                        const QList<ExamMarksTableData>& stored) {
    // Stored rows come oldest first per student: the last one met is the latest mark.
    QHash<QString, const ExamMarksTableData*> latest;
    for (const ExamMarksTableData& row : stored)
        latest.insert(row.studentLocalId, &row);
    QList<MarksSheetModel::Line> lines;
    lines.reserve(students.size());
    for (const StudentRemoteModel& student : students) {
        MarksSheetModel::Line line;
        line.row.studentLocalId = student.id;
        line.row.studentName = student.fullName;
        const ListedNumber number = ListedNumber::of(student);
        line.row.rollNumber = number.text;
        line.isRoll = number.isRoll;
        if (const ExamMarksTableData* row = latest.value(student.id)) {
            line.row.marksObtained = row->marksObtained;
            if (row->marksObtained)
                line.text = MarksSheetChoices::markText(*row->marksObtained);
        }
        lines.append(std::move(line));
    }
    return lines;
}

QLabel* selectorLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setProperty("role", QStringLiteral("caption"));
    return label;
}

QWidget* labelled(const QString& title, QWidget* field) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(selectorLabel(title));
    layout->addWidget(field);
    return box;
}
} // namespace

MarksEntryPage::MarksEntryPage(QWidget* parent)
    : QWidget(parent)
    , m_service(slIfRegistered<ExaminationService>())
    , m_sheet(new MarksSheetModel(this))
    , m_delegate(new MarksSheetDelegate(this))
    , m_school(activeSchoolScope(this)) {
    setObjectName(QStringLiteral("marksEntryPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);
    layout->addWidget(buildHeader());
    layout->addWidget(buildSelectors());
    layout->addWidget(buildFigures());
    m_banner = new QLabel(QStringLiteral("Validation Alert: One or more students have scores exceeding Max "
                                         "Marks or below 0. Please correct before saving."));
    m_banner->setObjectName(QStringLiteral("validation_banner"));
    m_banner->setWordWrap(true);
    m_banner->setStyleSheet(
        QStringLiteral("background: %1; color: %2; border: 1px solid %2; border-radius: 6px; "
                       "padding: 8px 12px; font-weight: 600;")
            .arg(AppTheme::css(AppTheme::withAlpha(kInvalidRed, 26)), AppTheme::css(kInvalidRed)));
    m_banner->hide();
    layout->addWidget(m_banner);
    const QColor warning = AppTheme::current().warning;
    m_offlineNotice = new QLabel(QStringLiteral("The server could not be reached: this sheet lists the "
                                                "students saved on this computer."));
    m_offlineNotice->setObjectName(QStringLiteral("marks_offline_notice"));
    m_offlineNotice->setWordWrap(true);
    m_offlineNotice->setStyleSheet(QStringLiteral("background: %1; color: %2; border: 1px solid %2; "
                                                  "border-radius: 6px; padding: 8px 12px; font-weight: 600;")
                                       .arg(AppTheme::tint(warning), AppTheme::css(warning)));
    m_offlineNotice->hide();
    layout->addWidget(m_offlineNotice);
    layout->addWidget(buildBody(), 1);

    connect(m_sheet, &MarksSheetModel::sheetChanged, this, [this] {
        updateFigures();
        updateActions();
    });
    m_school->track(m_loads);
    m_school->holdWrites({m_save});
    connect(m_school, &SchoolScope::cleared, this, &MarksEntryPage::clearSchoolData);
    connect(m_school, &SchoolScope::reloadRequested, this, &MarksEntryPage::reloadAll);
    updateFigures();
    reloadAll();
}

MarksEntryPage::~MarksEntryPage() = default;

QWidget* MarksEntryPage::buildHeader() {
    const ThemeColors& theme = AppTheme::current();
    auto* header = new PageHeading(QStringLiteral("Examination Marks Entry & Auto-Grading"));
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::pixmap(QStringLiteral("assignment"), theme.primary, 32));
    header->setIcon(icon);
    header->setSubtitle(
        QStringLiteral("Rapid keyboard-driven offline marks recording with instant GPA calculations"));

    m_print = new QPushButton(AppIcons::icon(QStringLiteral("print"), theme.primary),
                              QStringLiteral("Print Award List"));
    m_print->setObjectName(QStringLiteral("print_award_list_button"));
    m_print->setProperty("variant", QStringLiteral("outlined"));
    connect(m_print, &QPushButton::clicked, this, &MarksEntryPage::printAwardList);
    header->addAction(m_print);

    m_save = new QPushButton(AppIcons::icon(QStringLiteral("save"), Qt::white),
                             QStringLiteral("Save Marks (Ctrl+S)"));
    m_save->setObjectName(QStringLiteral("save_marks_button"));
    m_save->setProperty("variant", QStringLiteral("filled"));
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: %1; border-color: %1; color: white; }")
                              .arg(AppTheme::css(kSaveBlue)));
    auto* saveLayout = new QHBoxLayout(m_save);
    saveLayout->setContentsMargins(10, 0, 0, 0);
    m_saveRing = new ProgressRing(16, Qt::white);
    m_saveRing->hide();
    saveLayout->addWidget(m_saveRing);
    saveLayout->addStretch();
    // Keeps its width while it reads "Saving..." beside the ring.
    m_save->setMinimumWidth(m_save->sizeHint().width());
    connect(m_save, &QPushButton::clicked, this, &MarksEntryPage::saveMarks);
    header->addAction(m_save);
    return header;
}

QWidget* MarksEntryPage::buildSelectors() {
    auto* row = new QWidget;
    // Each picker as wide as its longest choice (a class name tells sheets apart); a row too narrow
    // for all of them wraps instead of shortening them.
    auto* layout = new FlowLayout(row, 12);
    layout->setContentsMargins(0, 0, 0, 0);
    m_exam = new ChoiceBox;
    m_exam->setObjectName(QStringLiteral("exam_selector"));
    m_exam->addItems(MarksSheetChoices::examTitles());
    m_class = new ChoiceBox;
    m_class->setObjectName(QStringLiteral("class_selector"));
    m_section = new ChoiceBox;
    m_section->setObjectName(QStringLiteral("section_selector"));
    m_subject = new ChoiceBox;
    m_subject->setObjectName(QStringLiteral("subject_selector"));
    m_subject->addItems(MarksSheetChoices::fixedSubjects());
    m_maxMarks = new QLineEdit(QStringLiteral("100"));
    m_maxMarks->setObjectName(QStringLiteral("max_marks_input"));
    // A maximum is a few digits: the field need not be as wide as a line of text.
    m_maxMarks->setMaximumWidth(m_maxMarks->fontMetrics().horizontalAdvance(QStringLiteral("00000.0")) + 48);
    layout->addWidget(labelled(QStringLiteral("Exam Session"), m_exam));
    layout->addWidget(labelled(QStringLiteral("Class"), m_class));
    layout->addWidget(labelled(QStringLiteral("Section"), m_section));
    layout->addWidget(labelled(QStringLiteral("Subject"), m_subject));
    layout->addWidget(labelled(QStringLiteral("Max Marks"), m_maxMarks));

    connect(m_exam, &QComboBox::currentIndexChanged, this, &MarksEntryPage::chooseSheet);
    connect(m_class, &QComboBox::currentIndexChanged, this, &MarksEntryPage::chooseClass);
    connect(m_section, &QComboBox::currentIndexChanged, this, &MarksEntryPage::chooseSheet);
    connect(m_subject, &QComboBox::currentIndexChanged, this, &MarksEntryPage::chooseSheet);
    connect(m_maxMarks, &QLineEdit::textEdited, this, &MarksEntryPage::onMaxMarksEdited);
    return row;
}

QWidget* MarksEntryPage::buildFigures() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto card = [layout](const QString& title) {
        auto* frame = new QFrame;
        frame->setProperty("card", true);
        frame->setObjectName(title);
        auto* box = new QVBoxLayout(frame);
        auto* caption = new QLabel(title);
        caption->setProperty("role", QStringLiteral("muted"));
        auto* value = new QLabel;
        value->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 18px;"));
        box->addWidget(caption);
        box->addWidget(value);
        layout->addWidget(frame, 1);
        return value;
    };
    m_totalFigure = card(QStringLiteral("Total Students"));
    m_recordedFigure = card(QStringLiteral("Marks Recorded"));
    m_averageFigure = card(QStringLiteral("Class Average"));
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("marks_search_field"));
    m_search->setPlaceholderText(QStringLiteral("Search by student name or roll #..."));
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search, 2);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_sheet->setSearch(text);
        // The empty text answers a search of a current sheet; kept rows just narrow.
        if (m_states->isCurrent())
            m_states->showRows(m_sheet->rowCount());
    });
    return row;
}

QWidget* MarksEntryPage::buildBody() {
    m_emptyText = new QLabel(kNoStudents);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setProperty("role", QStringLiteral("muted"));

    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("marks_grid"));
    m_grid->setModel(m_sheet);
    m_grid->setItemDelegate(m_delegate);
    m_grid->setShowGrid(false);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(MarksSheetDelegate::kRowHeight);
    QHeaderView* columns = m_grid->horizontalHeader();
    // The name takes the room the numbers, the field and the grade leave.
    columns->setSectionResizeMode(QHeaderView::ResizeToContents);
    QList<int> shares(MarksSheetModel::ColumnCount, 0);
    shares[MarksSheetModel::NameColumn] = 1;
    new ColumnShares(m_grid, shares);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(m_delegate, &MarksSheetDelegate::nextLineRequested, this, &MarksEntryPage::onNextLineRequested);
    connect(m_sheet, &QAbstractItemModel::dataChanged, m_delegate, &MarksSheetDelegate::refreshOpenEditor);

    m_states =
        new ListStateView(m_grid, m_emptyText, {QStringLiteral("The marks sheet could not be loaded")});
    connect(m_states, &ListStateView::retryRequested, this, &MarksEntryPage::retry);
    connect(m_states, &ListStateView::stateChanged, this, [this] {
        updateFigures();
        updateActions();
    });
    return m_states;
}

QString MarksEntryPage::bodyMessage() const {
    if (m_states->state() == ListStateView::State::Failed)
        return m_states->failureReason();
    return m_states->shownPage() == m_emptyText ? m_emptyText->text() : QString();
}

QString MarksEntryPage::figure(const QString& title) const {
    if (title == QLatin1String("Total Students"))
        return m_totalFigure->text();
    if (title == QLatin1String("Marks Recorded"))
        return m_recordedFigure->text();
    if (title == QLatin1String("Class Average"))
        return m_averageFigure->text();
    return {};
}

QString MarksEntryPage::scheduleId() const {
    return currentSheet().examScheduleId;
}

QString MarksEntryPage::tenantId() const {
    const AuthSession* session = currentSession();
    return session ? session->tenant.id : QString();
}

std::optional<SheetClassChoice> MarksEntryPage::chosenClass() const {
    const int index = m_class->currentIndex();
    if (index < 0 || index >= m_classes.size())
        return std::nullopt;
    return m_classes[index];
}

std::optional<SheetSectionChoice> MarksEntryPage::chosenSection() const {
    const std::optional<SheetClassChoice> chosen = chosenClass();
    const int index = m_section->currentIndex();
    if (!chosen || index < 0 || index >= chosen->sections.size())
        return std::nullopt;
    return chosen->sections[index];
}

ExamMarksSheet MarksEntryPage::currentSheet() const {
    ExamMarksSheet sheet;
    sheet.tenantId = tenantId();
    sheet.examTitle = m_exam->currentText();
    sheet.className = m_class->currentText();
    sheet.sectionName = m_section->currentText();
    sheet.subjectName = m_subject->currentText();
    sheet.examScheduleId = MarksSheetChoices::scheduleIdFor(sheet.examTitle, sheet.className,
                                                            sheet.sectionName, sheet.subjectName);
    return sheet;
}

// --- loading ---

void MarksEntryPage::beginLoad() {
    m_loading = true;
    m_loadedSheet.reset();
    m_sheet->clear();
    // The lines held belong to the previous choices: none of them stands for the new sheet.
    m_states->clear();
    updateActions();
}

void MarksEntryPage::reloadAll() {
    const qint64 ticket = m_loads.next();
    beginLoad();
    runReloadAll(ticket);
}

void MarksEntryPage::chooseClass() {
    const qint64 ticket = m_loads.next();
    beginLoad();
    runChooseClass(ticket);
}

void MarksEntryPage::chooseSheet() {
    const qint64 ticket = m_loads.next();
    beginLoad();
    runLoadSheet(ticket);
}

void MarksEntryPage::retry() {
    switch (m_failedStage) {
    case Stage::Classes:
        reloadAll();
        break;
    case Stage::Subjects:
        chooseClass();
        break;
    case Stage::Sheet:
        chooseSheet();
        break;
    }
}

QCoro::Task<> MarksEntryPage::runReloadAll(qint64 ticket) {
    QPointer<MarksEntryPage> self(this);
    const QString tenant = tenantId();
    StandIn<QList<SheetClassChoice>> classes;
    QString failure;
    try {
        QCoro::Task<StandIn<QList<SheetClassChoice>>> reading = readClassChoices(m_service, tenant);
        classes = co_await std::move(reading);
    } catch (const std::exception& error) {
        failure = failureMessage(error);
    }
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    m_school->settle();
    if (!failure.isEmpty()) {
        fillClasses({});
        fillSections();
        m_class->setPlaceholder(QStringLiteral("Could not load classes"));
        m_section->setPlaceholder(QStringLiteral("Could not load sections"));
        setOffline(ClassesOffline, false);
        showLoadError(Stage::Classes, QStringLiteral("The classes could not be loaded. ") + failure);
        co_return;
    }
    m_class->setPlaceholder(QString());
    m_section->setPlaceholder(QString());
    setOffline(ClassesOffline, classes.offline);
    fillClasses(classes.value);
    co_await runChooseClass(ticket);
}

QCoro::Task<> MarksEntryPage::runChooseClass(qint64 ticket) {
    QPointer<MarksEntryPage> self(this);
    fillSections();
    const std::optional<SheetClassChoice> chosen = chosenClass();
    StandIn<QStringList> subjects{MarksSheetChoices::fixedSubjects()};
    QString failure;
    if (chosen) {
        try {
            QCoro::Task<StandIn<QStringList>> reading = readSubjectChoices(*chosen);
            subjects = co_await std::move(reading);
        } catch (const std::exception& error) {
            failure = failureMessage(error);
        }
    }
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    if (!failure.isEmpty()) {
        fillSubjects({});
        m_subject->setPlaceholder(QStringLiteral("Could not load subjects"));
        setOffline(SubjectsOffline, false);
        showLoadError(
            Stage::Subjects,
            QStringLiteral("The subjects of %1 could not be loaded. %2").arg(chosen->name, failure));
        co_return;
    }
    m_subject->setPlaceholder(QString());
    setOffline(SubjectsOffline, subjects.offline);
    fillSubjects(subjects.value);
    co_await runLoadSheet(ticket);
}

QCoro::Task<> MarksEntryPage::runLoadSheet(qint64 ticket) {
    QPointer<MarksEntryPage> self(this);
    const ExamMarksSheet sheet = currentSheet();
    const std::optional<SheetClassChoice> chosen = chosenClass();
    const std::optional<SheetSectionChoice> section = chosenSection();
    StandIn<QList<StudentRemoteModel>> students;
    QString studentsFailure;
    if (chosen) {
        try {
            QCoro::Task<StandIn<QList<StudentRemoteModel>>> reading =
                readSheetStudents(m_service, sheet.tenantId, *chosen, section);
            students = co_await std::move(reading);
        } catch (const std::exception& error) {
            studentsFailure = failureMessage(error);
        }
        if (!self || !m_loads.isLatest(ticket))
            co_return;
    }
    QList<ExamMarksTableData> stored;
    QString marksFailure;
    try {
        if (!m_service) {
            marksFailure = QStringLiteral("The local store is not available.");
        } else if (!sheet.tenantId.isEmpty()) {
            QCoro::Task<QList<ExamMarksTableData>> reading =
                m_service->getMarksForSchedule(sheet.tenantId, sheet.examScheduleId);
            stored = co_await std::move(reading);
        }
    } catch (const std::exception& error) {
        marksFailure = failureMessage(error);
    }
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    // Without the stored marks no line can be shown: a save would put empty marks over them.
    if (!marksFailure.isEmpty()) {
        showLoadError(Stage::Sheet, QStringLiteral("Could not read the stored marks: ") + marksFailure);
        co_return;
    }
    const QString classId = chosen ? chosen->id : QString();
    const QString sectionId = section ? section->id : QString();
    const bool sameList =
        m_lastStudents && m_lastStudents->classId == classId && m_lastStudents->sectionId == sectionId;
    QString studentsReason;
    if (!studentsFailure.isEmpty()) {
        studentsReason =
            QStringLiteral("The students of %1 could not be loaded. %2")
                .arg(chosen->name + (section ? QStringLiteral(" ") + section->label() : QString()),
                     studentsFailure);
        if (!sameList || classId.isEmpty()) {
            showLoadError(Stage::Sheet, studentsReason);
            co_return;
        }
        students.value = m_lastStudents->students;
    } else if (chosen && !classId.isEmpty() && !students.offline) {
        m_lastStudents = ReadStudents{classId, sectionId, students.value};
    }
    // A stored sheet is graded against the maximum it was saved with.
    if (const std::optional<double> savedMax = MarksSheetChoices::savedMaxMarks(stored)) {
        m_maxMarks->setText(MarksSheetChoices::markText(*savedMax));
        m_sheet->setMaxMarks(*savedMax);
    }
    m_sheet->setLines(sheetLines(students.value, stored));
    if (chosen)
        m_loadedSheet = sheet;
    m_loading = false;
    setOffline(StudentsOffline, students.offline);
    m_states->showRows(m_sheet->rowCount());
    if (!studentsReason.isEmpty()) {
        // The last good read of this class and section stands, marked as not current.
        m_failedStage = Stage::Sheet;
        m_states->showFailure(studentsReason);
    }
    updateActions();
    emit loadFinished();
}

void MarksEntryPage::fillClasses(const QList<SheetClassChoice>& classes) {
    const QString previous = m_class->currentText();
    m_classes = classes;
    const QSignalBlocker blocker(m_class);
    m_class->clear();
    for (const SheetClassChoice& choice : classes)
        m_class->addItem(choice.name);
    m_class->setCurrentIndex(classes.isEmpty() ? -1 : qMax(0, m_class->findText(previous)));
}

void MarksEntryPage::fillSections() {
    const QString previous = m_section->currentText();
    const QSignalBlocker blocker(m_section);
    m_section->clear();
    if (const std::optional<SheetClassChoice> chosen = chosenClass()) {
        for (const SheetSectionChoice& section : chosen->sections)
            m_section->addItem(section.label());
    }
    m_section->setCurrentIndex(m_section->count() == 0 ? -1 : qMax(0, m_section->findText(previous)));
}

void MarksEntryPage::fillSubjects(const QStringList& subjects) {
    const QString previous = m_subject->currentText();
    const QSignalBlocker blocker(m_subject);
    m_subject->clear();
    m_subject->addItems(subjects);
    m_subject->setCurrentIndex(subjects.isEmpty() ? -1 : qMax(0, m_subject->findText(previous)));
}

void MarksEntryPage::showLoadError(Stage stage, const QString& message) {
    m_loading = false;
    m_loadedSheet.reset();
    m_sheet->clear();
    m_failedStage = stage;
    setOffline(StudentsOffline, false);
    m_states->showFailure(message);
    updateActions();
    emit loadFinished();
}

void MarksEntryPage::setOffline(OfflinePart part, bool offline) {
    m_offline = offline ? (m_offline | part) : (m_offline & ~part);
    m_offlineNotice->setVisible(m_offline != 0);
}

void MarksEntryPage::clearSchoolData() {
    beginLoad();
    m_lastStudents.reset();
    setOffline(ClassesOffline, false);
    setOffline(SubjectsOffline, false);
    setOffline(StudentsOffline, false);
    m_class->setPlaceholder(QString());
    m_section->setPlaceholder(QString());
    m_subject->setPlaceholder(QString());
    fillClasses({});
    fillSections();
}

// --- editing ---

void MarksEntryPage::onMaxMarksEdited(const QString& text) {
    if (const std::optional<double> maxMarks = MarksSheetChoices::parseMaxMarks(text))
        m_sheet->setMaxMarks(*maxMarks);
}

void MarksEntryPage::onNextLineRequested(int row) {
    const int next = row + 1;
    if (next >= m_sheet->rowCount())
        return;
    const QModelIndex index = m_sheet->index(next, MarksSheetModel::MarksColumn);
    openField(index);
}

void MarksEntryPage::focusLine(int line) {
    if (m_sheet->rowOfLine(line) < 0)
        m_search->clear();
    const QModelIndex index = m_sheet->marksIndexOfLine(line);
    if (!index.isValid())
        return;
    openField(index);
}

// Becoming current opens a line's field; a line that already is current is opened here.
void MarksEntryPage::openField(const QModelIndex& index) {
    m_grid->scrollTo(index);
    m_grid->setCurrentIndex(index);
    if (!m_delegate->isEditing(index))
        m_grid->edit(index);
    if (QLineEdit* field = m_delegate->openEditor())
        field->setFocus();
}

void MarksEntryPage::updateFigures() {
    // The figures count the whole sheet, and only one read as it stands now.
    if (!m_states->isCurrent()) {
        for (QLabel* figure : {m_totalFigure, m_recordedFigure, m_averageFigure})
            figure->setText(FigureValue::kUnknown);
        return;
    }
    const int total = static_cast<int>(m_sheet->lines().size());
    m_totalFigure->setText(QString::number(total));
    m_recordedFigure->setText(QStringLiteral("%1 / %2").arg(m_sheet->recordedCount()).arg(total));
    m_averageFigure->setText(m_sheet->classAverageText());
}

void MarksEntryPage::updateActions() {
    const bool invalid = m_sheet->hasInvalidMark();
    m_banner->setVisible(invalid);
    m_save->setEnabled(!m_loading && !m_saving && m_loadedSheet && !invalid);
    m_save->setText(m_saving ? QStringLiteral("Saving...") : QStringLiteral("Save Marks (Ctrl+S)"));
    m_save->setIcon(m_saving ? QIcon() : AppIcons::icon(QStringLiteral("save"), Qt::white));
    m_saveRing->setVisible(m_saving);
    m_print->setEnabled(!m_loading && m_loadedSheet && !m_sheet->lines().isEmpty());
}

// --- saving and printing ---

bool MarksEntryPage::event(QEvent* event) {
    // Ctrl+S saves this sheet: taken here before the shell's own shortcut sees it.
    if (event->type() == QEvent::ShortcutOverride && isSaveKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && isSaveKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        saveMarks();
        return true;
    }
    return QWidget::event(event);
}

void MarksEntryPage::saveMarks() {
    if (m_loading || m_saving || !m_loadedSheet)
        return;
    runSave();
}

QCoro::Task<> MarksEntryPage::runSave() {
    QPointer<MarksEntryPage> self(this);
    const int invalid = m_sheet->firstInvalidLine();
    if (invalid >= 0) {
        const ExamStudentRow& row = m_sheet->lines()[invalid].row;
        SnackBar::show(this,
                       QStringLiteral("Cannot save marks: %1 (%2) has invalid score. %3")
                           .arg(row.studentName, row.rollNumber, row.validationError().value_or(QString())),
                       SnackBar::Kind::Error);
        focusLine(invalid);
        co_return;
    }
    m_saving = true;
    updateActions();
    const ExamMarksSheet sheet = *m_loadedSheet;
    QList<ExamStudentRow> rows = m_sheet->rows();
    QString batch;
    QString failure;
    try {
        if (!m_service)
            throw StateError(QStringLiteral("The local store is not available."));
        QCoro::Task<QString> saving = m_service->saveBulkExamMarks(sheet, rows);
        batch = co_await std::move(saving);
    } catch (const std::exception& error) {
        failure = failureMessage(error);
    }
    std::optional<SyncOutboxTableData> waiting;
    if (failure.isEmpty()) {
        // The sheet goes at once when the server is reachable. A pass already running may have read
        // the outbox before this save, so the page waits for one that starts after it, and tells
        // what became of the write only then.
        if (auto* engine = slIfRegistered<SyncEngine>())
            co_await engine->syncAfterWrite();
        if (!self)
            co_return;
        try {
            QCoro::Task<std::optional<SyncOutboxTableData>> reading = m_service->queuedWrite(batch);
            waiting = co_await std::move(reading);
        } catch (const std::exception&) {
            // The sheet is saved and queued; unread, its write counts as still waiting.
            waiting = SyncOutboxTableData{};
        }
    }
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Failed to save exam marks: ") + failure, SnackBar::Kind::Error);
    } else {
        const SavedSheet saved{static_cast<int>(rows.size()), marksIn(rows)};
        if (!waiting)
            SnackBar::show(this, saved.sentText(), SnackBar::Kind::Success, 3s);
        else if (waiting->status == OutboxStatus::failed)
            SnackBar::show(this, saved.refusedText(waiting->lastError.value_or(QString())),
                           SnackBar::Kind::Error);
        else
            SnackBar::show(this, saved.waitingText(), SnackBar::Kind::Warning);
    }
    m_saving = false;
    updateActions();
    emit saveFinished();
}

void MarksEntryPage::printAwardList() {
    if (m_loading || m_sheet->lines().isEmpty() || !m_loadedSheet)
        return;
    const AuthSession* session = currentSession();
    AwardListHeading heading;
    heading.schoolName = session ? session->tenant.name : QString();
    heading.campusName = session ? session->tenant.branchName.value_or(QString()) : QString();
    heading.examTitle = m_loadedSheet->examTitle;
    heading.className = m_loadedSheet->className;
    heading.sectionName = m_loadedSheet->sectionName;
    heading.subjectName = m_loadedSheet->subjectName;
    const ExamResultCardPrintData data = AwardList::printData(heading, m_sheet->rows(), m_sheet->maxMarks());
    printing::DocumentBuilder builder = [data] {
        return ServiceLocator::instance().get<DocumentPrintingService>().generateExamResultCardPdf(data);
    };
    printing::showPreview(this, std::move(builder), AwardList::fileBaseName(heading),
                          AwardList::title(heading));
}
