#include "features/examination/presentation/MarksEntryPage.h"

#include "core/di/ServiceLocator.h"
#include "core/errors/StateError.h"
#include "core/network/FailureMessage.h"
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
#include "ui/widgets/FlowLayout.h"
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
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {
const QColor kSaveBlue = QColor::fromRgba(0xFF0F62FE);
const QColor kInvalidRed = QColor::fromRgba(0xFFDA1E28);
const QString kNoStudents = QStringLiteral("No students found for this class & section.");

enum BodyPage { LoadingPage, EmptyPage, ErrorPage, GridPage };

const AuthSession* currentSession() {
    AuthBloc* bloc = slIfRegistered<AuthBloc>();
    return bloc ? bloc->session() : nullptr;
}

bool isSaveKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_S && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// The server's classes; when it gives none (it is out of reach, or has none), those of the
// school's local students.
QCoro::Task<QList<SheetClassChoice>> readClassChoices(ExaminationService* service, QString tenantId) {
    QList<SheetClassChoice> classes;
    if (AcademicsRepository* academics = slIfRegistered<AcademicsRepository>()) {
        const QList<AcademicClassModel> models = co_await academics->fetchClasses();
        classes = MarksSheetChoices::fromServer(models);
    }
    if (classes.isEmpty() && service && !tenantId.isEmpty()) {
        try {
            QCoro::Task<QList<StudentsTableData>> reading = service->getLocalStudents(tenantId);
            const QList<StudentsTableData> local = co_await std::move(reading);
            classes = MarksSheetChoices::fromLocalStudents(local);
        } catch (const std::exception&) {
            // The sheet's own read reports a store that cannot be read.
        }
    }
    co_return classes;
}

// The subjects mapped to the class on the server, in its order; the fixed list when it has none.
QCoro::Task<QStringList> readSubjectChoices(SheetClassChoice chosen) {
    QStringList subjects;
    AcademicsRepository* academics = slIfRegistered<AcademicsRepository>();
    if (academics && !chosen.id.isEmpty()) {
        QCoro::Task<QList<ClassSubjectModel>> reading = academics->fetchClassSubjects(chosen.id);
        const QList<ClassSubjectModel> mapped = co_await std::move(reading);
        for (const ClassSubjectModel& subject : mapped) {
            const QString name = subject.subjectName.trimmed();
            if (subject.isActive && !name.isEmpty() && !subjects.contains(name))
                subjects.append(name);
        }
    }
    co_return subjects.isEmpty() ? MarksSheetChoices::fixedSubjects() : subjects;
}

// The students of the chosen class and section from the server, else from the school's local rows.
// A failing local read reaches the caller.
QCoro::Task<QList<StudentRemoteModel>> readSheetStudents(ExaminationService* service, QString tenantId,
                                                         SheetClassChoice chosen,
                                                         std::optional<SheetSectionChoice> section) {
    StudentRemoteRepository* remote = slIfRegistered<StudentRemoteRepository>();
    if (remote && !chosen.id.isEmpty()) {
        StudentQuery query;
        query.classId = chosen.id;
        if (section)
            query.sectionId = section->id;
        bool reached = false;
        QList<StudentRemoteModel> students;
        try {
            QCoro::Task<QList<StudentRemoteModel>> reading = remote->readStudents(query);
            students = co_await std::move(reading);
            reached = true;
        } catch (const std::exception&) {
            // Out of reach: the local rows stand in, so marks can still be entered.
        }
        if (reached)
            co_return students;
    }
    QList<StudentRemoteModel> students;
    if (!service || tenantId.isEmpty())
        co_return students;
    QCoro::Task<QList<StudentsTableData>> reading = service->getLocalStudents(tenantId);
    const QList<StudentsTableData> rows = co_await std::move(reading);
    for (const StudentsTableData& row : rows) {
        if (row.className.trimmed().compare(chosen.name, Qt::CaseInsensitive) != 0)
            continue;
        if (section && !section->matches(row.sectionName))
            continue;
        StudentRemoteModel student = StudentRemoteModel::fromLocalRow(row);
        student.id = studentIdOf(row);
        students.append(std::move(student));
    }
    co_return students;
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
        if (!m_loading && m_body->currentIndex() != ErrorPage)
            showSheet();
    });
    return row;
}

QWidget* MarksEntryPage::buildBody() {
    m_body = new QStackedWidget;
    auto* loading = new QWidget;
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new ProgressRing(36, AppTheme::current().primary), 0, Qt::AlignCenter);
    loadingLayout->addStretch();
    m_emptyText = new QLabel(kNoStudents);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setProperty("role", QStringLiteral("muted"));
    m_errorText = new QLabel;
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    m_errorText->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 600;").arg(AppTheme::css(kInvalidRed)));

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

    m_body->insertWidget(LoadingPage, loading);
    m_body->insertWidget(EmptyPage, m_emptyText);
    m_body->insertWidget(ErrorPage, m_errorText);
    m_body->insertWidget(GridPage, m_grid);
    return m_body;
}

QString MarksEntryPage::bodyMessage() const {
    switch (m_body->currentIndex()) {
    case EmptyPage:
        return m_emptyText->text();
    case ErrorPage:
        return m_errorText->text();
    default:
        return {};
    }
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
    m_body->setCurrentIndex(LoadingPage);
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

QCoro::Task<> MarksEntryPage::runReloadAll(qint64 ticket) {
    QPointer<MarksEntryPage> self(this);
    const QString tenant = tenantId();
    QCoro::Task<QList<SheetClassChoice>> reading = readClassChoices(m_service, tenant);
    const QList<SheetClassChoice> classes = co_await std::move(reading);
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    m_school->settle();
    fillClasses(classes);
    co_await runChooseClass(ticket);
}

QCoro::Task<> MarksEntryPage::runChooseClass(qint64 ticket) {
    QPointer<MarksEntryPage> self(this);
    fillSections();
    const std::optional<SheetClassChoice> chosen = chosenClass();
    QStringList subjects = MarksSheetChoices::fixedSubjects();
    if (chosen) {
        QCoro::Task<QStringList> reading = readSubjectChoices(*chosen);
        subjects = co_await std::move(reading);
    }
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    fillSubjects(subjects);
    co_await runLoadSheet(ticket);
}

QCoro::Task<> MarksEntryPage::runLoadSheet(qint64 ticket) {
    QPointer<MarksEntryPage> self(this);
    const ExamMarksSheet sheet = currentSheet();
    const std::optional<SheetClassChoice> chosen = chosenClass();
    const std::optional<SheetSectionChoice> section = chosenSection();
    QList<StudentRemoteModel> students;
    QList<ExamMarksTableData> stored;
    QString failure;
    try {
        if (chosen) {
            QCoro::Task<QList<StudentRemoteModel>> reading =
                readSheetStudents(m_service, sheet.tenantId, *chosen, section);
            students = co_await std::move(reading);
        }
        if (!self || !m_loads.isLatest(ticket))
            co_return;
        if (!m_service)
            failure = QStringLiteral("The local store is not available.");
        else if (!sheet.tenantId.isEmpty()) {
            QCoro::Task<QList<ExamMarksTableData>> reading =
                m_service->getMarksForSchedule(sheet.tenantId, sheet.examScheduleId);
            stored = co_await std::move(reading);
        }
    } catch (const std::exception& error) {
        failure = failureMessage(error);
    }
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    if (!failure.isEmpty()) {
        showLoadError(QStringLiteral("Could not read the stored marks: ") + failure);
        co_return;
    }
    // A stored sheet is graded against the maximum it was saved with.
    if (const std::optional<double> savedMax = MarksSheetChoices::savedMaxMarks(stored)) {
        m_maxMarks->setText(MarksSheetChoices::markText(*savedMax));
        m_sheet->setMaxMarks(*savedMax);
    }
    m_sheet->setLines(sheetLines(students, stored));
    if (chosen)
        m_loadedSheet = sheet;
    m_loading = false;
    showSheet();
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
    m_class->setCurrentIndex(qMax(0, m_class->findText(previous)));
}

void MarksEntryPage::fillSections() {
    const QString previous = m_section->currentText();
    const QSignalBlocker blocker(m_section);
    m_section->clear();
    if (const std::optional<SheetClassChoice> chosen = chosenClass()) {
        for (const SheetSectionChoice& section : chosen->sections)
            m_section->addItem(section.label());
    }
    m_section->setCurrentIndex(qMax(0, m_section->findText(previous)));
}

void MarksEntryPage::fillSubjects(const QStringList& subjects) {
    const QString previous = m_subject->currentText();
    const QSignalBlocker blocker(m_subject);
    m_subject->clear();
    m_subject->addItems(subjects);
    m_subject->setCurrentIndex(qMax(0, m_subject->findText(previous)));
}

void MarksEntryPage::showSheet() {
    m_body->setCurrentIndex(m_sheet->rowCount() == 0 ? EmptyPage : GridPage);
}

void MarksEntryPage::showLoadError(const QString& message) {
    m_loading = false;
    m_loadedSheet.reset();
    m_sheet->clear();
    m_errorText->setText(message);
    m_body->setCurrentIndex(ErrorPage);
    updateActions();
    emit loadFinished();
}

void MarksEntryPage::clearSchoolData() {
    beginLoad();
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
    m_print->setEnabled(!m_loading && !m_sheet->lines().isEmpty());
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
