/*
 * Lets a user pick an exam, class, section and subject, type one mark per student, and then save
 * the sheet or print it as an award list. Reading runs as a chain of coroutines, classes, then
 * subjects, then the sheet, and each step fills its pickers before the next uses them. What has
 * been read lives in m_reads, while typed marks live in m_sheet, which the grid shows and the
 * figures, banner and buttons are worked out from. Once a sheet is read, its stored query says
 * which sheet is on screen, since the pickers may already have moved on. Each coroutine checks
 * that the page still exists after it waits. Marks kept from an ended session sit in m_takenBack
 * until their sheet is read.
 */
#include "features/examination/presentation/MarksEntryPage.h"

#include "core/di/ServiceLocator.h"
#include "core/network/FailureMessage.h"
#include "core/utils/DisplayText.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/auth/presentation/ActiveSchoolScope.h"
#include "features/examination/domain/models/AwardList.h"
#include "features/examination/presentation/MarksSheetDelegate.h"
#include "features/examination/presentation/MarksSheetModel.h"
#include "features/examination/services/MarksSheetSave.h"
#include "features/productivity/presentation/Printing.h"
#include "features/productivity/services/DocumentPrintingService.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "ui/school/SchoolScope.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/ColumnShares.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/PageHeading.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/SnackBar.h"
#include "ui/widgets/UnsavedWorkQuestion.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QFrame>
#include <QHBoxLayout>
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
// Used in the Save button's own style sheet, so the button keeps this colour in every theme.
const QColor kSaveBlue = QColor::fromRgba(0xFF0F62FE);
const QColor kInvalidRed = QColor::fromRgba(0xFFDA1E28);
const QString kNoStudents = QStringLiteral("No students found for this class & section.");
// Caps how many rows are measured when a column is sized to its contents, so the cost does not
// grow with the class.
const int kMarksMeasuredRows = 100;

// Gives null both when no AuthBloc is registered and when nobody is signed in, so callers test one
// pointer. The session is not owned here.
const AuthSession* currentSession() {
    AuthBloc* bloc = slIfRegistered<AuthBloc>();
    return bloc ? bloc->session() : nullptr;
}

// The keypad flag is masked out first, then the modifiers must equal Control exactly: Ctrl+S
// matches, while Ctrl+Shift+S or a plain S does not.
bool isSaveKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_S && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// The label has no parent yet; the layout it is added to gives it one. The role property is what
// the application style selects on.
QLabel* selectorLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setProperty("role", QStringLiteral("caption"));
    return label;
}

// Stacks a caption over its field. Both become children of the returned box, and the caller's
// layout then takes the box, so nothing needs deleting by hand.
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

// The order matters: the build methods create the widgets that the connections below use, and the
// first read starts last, when every widget and connection it touches is there.
MarksEntryPage::MarksEntryPage(QWidget* parent)
    : QWidget(parent)
    , m_service(slIfRegistered<ExaminationService>())
    , m_reads(new MarksSheetReads(m_service, slIfRegistered<AcademicsRepository>(),
                                  slIfRegistered<StudentRemoteRepository>(), this))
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
    // A red tint of the page, with the red as dark or light as reading on it needs; blended with
    // the page, so it is blended again when the theme changes.
    themedstyle::follow(m_banner, [banner = m_banner](const ThemeColors&) {
        // Alpha 26 of 255 is about a tenth of the red laid over the page colour. The text colour
        // is then chosen against that blended ground, not against the page.
        const QColor bannerGround =
            readableink::over(AppTheme::withAlpha(kInvalidRed, 26), AppTheme::current().scaffold);
        banner->setStyleSheet(
            QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 6px; "
                           "padding: 8px 12px; font-weight: 600;")
                .arg(AppTheme::css(bannerGround), AppTheme::css(readableink::on(kInvalidRed, bannerGround)),
                     AppTheme::css(kInvalidRed)));
    });
    m_banner->hide();
    layout->addWidget(m_banner);
    m_offlineNotice = new QLabel(QStringLiteral("The server could not be reached: this sheet lists the "
                                                "students saved on this computer."));
    m_offlineNotice->setObjectName(QStringLiteral("marks_offline_notice"));
    m_offlineNotice->setWordWrap(true);
    // The text and the border share %2, so both take the theme's warning colour and follow a theme
    // change together.
    themedstyle::set(m_offlineNotice, [](const ThemeColors& theme) {
        return QStringLiteral("background: %1; color: %2; border: 1px solid %2; "
                              "border-radius: 6px; padding: 8px 12px; font-weight: 600;")
            .arg(AppTheme::tint(theme.warning), AppTheme::css(theme.warning));
    });
    m_offlineNotice->hide();
    layout->addWidget(m_offlineNotice);
    layout->addWidget(buildBody(), 1);

    // A typed mark can change the average, the count of marks recorded and whether the sheet may
    // be saved, so the figures and the buttons are both worked out again.
    connect(m_sheet, &MarksSheetModel::sheetChanged, this, [this] {
        updateFigures();
        updateActions();
    });
    // The class and section pickers follow the same read, because each class arrives with its
    // sections inside it. The subjects have a read of their own.
    m_class->followRead(m_reads->classes(), QStringLiteral("classes"));
    m_section->followRead(m_reads->classes(), QStringLiteral("sections"));
    m_subject->followRead(m_reads->subjects(), QStringLiteral("subjects"));
    for (const ReadStatus* read : m_reads->all())
        connect(read, &ReadStatus::changed, this, &MarksEntryPage::updateOfflineNotice);
    // Also runs while a read starts or fails: the sheet then stops being current, the figures turn
    // unknown and Save goes off, even if older lines stay in the grid.
    connect(m_reads->sheet(), &ReadStatus::changed, this, [this] {
        // A sheet forgotten, or read for other choices, takes its lines with it.
        if (!m_reads->sheet()->value())
            m_sheet->clear();
        updateFigures();
        updateActions();
    });
    // Each read is handed to the school scope, which also holds Save during a switch of school;
    // reloadAll settles it once the new classes have landed.
    for (ReadStatus* read : m_reads->all())
        m_school->track(read);
    m_school->holdWrites({m_save});
    connect(m_school, &SchoolScope::cleared, this, &MarksEntryPage::clearSchoolData);
    connect(m_school, &SchoolScope::reloadRequested, this, &MarksEntryPage::reloadAll);
    updateFigures();
    // A QCoro task starts running at once and goes on after its handle is dropped, so this call
    // needs no waiting. It reaches m_states and the pickers before it first suspends.
    reloadAll();
}

MarksEntryPage::~MarksEntryPage() = default;

QWidget* MarksEntryPage::buildHeader() {
    auto* header = new PageHeading(QStringLiteral("Examination Marks Entry & Auto-Grading"));
    auto* icon = new QLabel;
    AppIcons::show(icon, QStringLiteral("assignment"), &ThemeColors::primary, 32);
    header->setIcon(icon);
    header->setSubtitle(
        QStringLiteral("Rapid keyboard-driven offline marks recording with instant GPA calculations"));

    m_print = new QPushButton(AppIcons::icon(QStringLiteral("print"), &ThemeColors::primary),
                              QStringLiteral("Print Award List"));
    m_print->setObjectName(QStringLiteral("print_award_list_button"));
    m_print->setProperty("variant", QStringLiteral("outlined"));
    connect(m_print, &QPushButton::clicked, this, &MarksEntryPage::printAwardList);
    header->addAction(m_print);

    m_save = new QPushButton(AppIcons::icon(QStringLiteral("save"), ThemedColour::fixed(Qt::white)),
                             QStringLiteral("Save Marks (Ctrl+S)"));
    m_save->setObjectName(QStringLiteral("save_marks_button"));
    m_save->setProperty("variant", QStringLiteral("filled"));
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: %1; border-color: %1; color: white; }")
                              .arg(AppTheme::css(kSaveBlue)));
    // A layout inside the button places the ring at its left edge, over the button's own painting;
    // the stretch keeps it from drifting to the middle.
    auto* saveLayout = new QHBoxLayout(m_save);
    saveLayout->setContentsMargins(10, 0, 0, 0);
    m_saveRing = new ProgressRing(16, ThemedColour::fixed(Qt::white));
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
    // The exam titles are a fixed list and are added before the pickers are connected below, so
    // selecting the first one does not count as a choice by the user.
    m_exam = new ChoiceBox;
    m_exam->setObjectName(QStringLiteral("exam_selector"));
    m_exam->addItems(MarksSheetChoices::examTitles());
    m_class = new ChoiceBox;
    m_class->setObjectName(QStringLiteral("class_selector"));
    m_section = new ChoiceBox;
    m_section->setObjectName(QStringLiteral("section_selector"));
    m_subject = new ChoiceBox;
    m_subject->setObjectName(QStringLiteral("subject_selector"));
    m_maxMarks = new QLineEdit(QStringLiteral("100"));
    m_maxMarks->setObjectName(QStringLiteral("max_marks_input"));
    // A maximum is a few digits: the field need not be as wide as a line of text.
    m_maxMarks->setMaximumWidth(m_maxMarks->fontMetrics().horizontalAdvance(QStringLiteral("00000.0")) + 48);
    layout->addWidget(labelled(QStringLiteral("Exam Session"), m_exam));
    layout->addWidget(labelled(QStringLiteral("Class"), m_class));
    layout->addWidget(labelled(QStringLiteral("Section"), m_section));
    layout->addWidget(labelled(QStringLiteral("Subject"), m_subject));
    layout->addWidget(labelled(QStringLiteral("Max Marks"), m_maxMarks));

    // currentIndexChanged also fires for changes made in code, so every method that fills or
    // restores a picker blocks its signals first. Without that, refilling would start reads and
    // drop the marks taken back.
    for (ChoiceBox* picker : {m_exam, m_class, m_section, m_subject})
        connect(picker, &QComboBox::currentIndexChanged, this, [this, picker] { choose(picker); });
    // textEdited fires for typing but not for setText, so code that sets this field must also pass
    // the maximum to the model itself.
    connect(m_maxMarks, &QLineEdit::textEdited, this, &MarksEntryPage::onMaxMarksEdited);
    return row;
}

QWidget* MarksEntryPage::buildFigures() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Builds one captioned figure and returns its value label, which updateFigures fills later.
    // The title doubles as the frame's object name.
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
    // A stretch of 2 against 1 for each of the three cards gives the search field about two fifths
    // of the row.
    layout->addWidget(m_search, 2);
    connect(m_search, &QLineEdit::textChanged, m_sheet, &MarksSheetModel::setSearch);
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
    // CurrentChanged opens a field as soon as its cell becomes current, which openField relies on
    // to move from line to line without a further key.
    m_grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->hide();
    // One fixed height for all rows spares the view from measuring each of them, which would be
    // slow on a large class.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(MarksSheetDelegate::kRowHeight);
    QHeaderView* columns = m_grid->horizontalHeader();
    // The name takes the room the numbers, the field and the grade leave.
    columns->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Measured on the rows in view and a sample around them, never over a class of thousands: a
    // column's cells share one format (a roll number, a mark, a grade), so the sample reads them as
    // wide as the rest.
    columns->setResizeContentsPrecision(kMarksMeasuredRows);
    // One share per column, zero for those that keep their measured width. Only the name has a
    // share, so it gets all the spare room.
    QList<int> shares(MarksSheetModel::ColumnCount, 0);
    shares[MarksSheetModel::NameColumn] = 1;
    new ColumnShares(m_grid, shares);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(m_delegate, &MarksSheetDelegate::nextLineRequested, this, &MarksEntryPage::onNextLineRequested);
    // An edit can change the cell under an open field, so the delegate is told to bring that field
    // up to date.
    connect(m_sheet, &QAbstractItemModel::dataChanged, m_delegate, &MarksSheetDelegate::refreshOpenEditor);

    m_states =
        new ListStateView(m_grid, m_emptyText, {QStringLiteral("The marks sheet could not be loaded")});
    // The lines shown follow the search and each read's lines.
    connect(m_sheet, &QAbstractItemModel::modelReset, m_states, &ListStateView::refresh);
    connect(m_states, &ListStateView::retryRequested, this, &MarksEntryPage::retry);
    // The state can change without the sheet's lines changing, for example when a read fails, so
    // the figures and buttons follow it as well.
    connect(m_states, &ListStateView::stateChanged, this, [this] {
        updateFigures();
        updateActions();
    });
    return m_states;
}

// A failure comes first, then the empty text if that is the page on show. While the grid is shown
// the result is an empty string.
QString MarksEntryPage::bodyMessage() const {
    if (m_states->state() == ListStateView::State::Failed)
        return m_states->failureReason();
    return m_states->shownPage() == m_emptyText ? m_emptyText->text() : QString();
}

// Looks a figure up by its card's title, which must match exactly; an unknown title gives an empty
// string.
QString MarksEntryPage::figure(const QString& title) const {
    if (title == QLatin1String("Total Students"))
        return m_totalFigure->text();
    if (title == QLatin1String("Marks Recorded"))
        return m_recordedFigure->text();
    if (title == QLatin1String("Class Average"))
        return m_averageFigure->text();
    return {};
}

bool MarksEntryPage::isLoading() const {
    return m_reads->classes()->isReading() || m_reads->subjects()->isReading() ||
           m_reads->sheet()->isReading();
}

bool MarksEntryPage::isModified() const {
    return m_sheet->hasChanges();
}

// Names the sheet from the query it was read with, not from the pickers: when the question about
// unsaved work is asked, a picker already shows the new choice. A result reads like "the Science
// marks of Class 5 A for Mid Term". It is given whether or not marks have changed; isModified
// answers that.
QString MarksEntryPage::unsavedEdits() const {
    const MarksSheetRead* shown = m_reads->sheet()->value();
    if (!shown)
        return {};
    const ExamMarksSheet& sheet = shown->query.sheet;
    return QStringLiteral("the %1 marks of %2 %3 for %4")
        .arg(sheet.subjectName, sheet.className, sheet.sectionName, sheet.examTitle);
}

// The maximum is kept as typed text, so even a half-typed one is carried over; putTakenBackMarks
// checks it when it comes back. With no sheet read there is nothing to keep.
std::optional<KeptEdits> MarksEntryPage::keptEdits() const {
    const MarksSheetRead* shown = m_reads->sheet()->value();
    if (!shown)
        return std::nullopt;
    return MarksSheetKeptEdits::keep(shown->query.sheet, m_maxMarks->text(), *m_sheet, unsavedEdits());
}

// Returns false, with the page untouched, when the edits cannot be read as kept marks. True means
// the reads have begun, not that the marks are back: putTakenBackMarks restores them later.
bool MarksEntryPage::takeBack(const KeptEdits& edits) {
    std::optional<KeptMarks> kept = KeptMarks::from(edits, MarksSheetKeptEdits::kind);
    if (!kept)
        return false;
    m_takenBack = std::move(kept);
    {
        // Unblocked, this change would run choose, which drops m_takenBack and with it the marks
        // about to be restored.
        const QSignalBlocker blocker(m_exam);
        m_exam->setCurrentText(MarksSheetKeptEdits::sheetOf(*m_takenBack).examTitle);
    }
    // The pickers prefer the sheet taken back while they fill; the sheet is read for it.
    reloadAll();
    return true;
}

// Runs right after showSheet, so the sheet's value is present and its lines are already in the
// model for the kept marks to land on.
void MarksEntryPage::putTakenBackMarks() {
    // A sheet read before the one taken back was asked for may land first: the marks wait for theirs.
    if (!m_takenBack || !MarksSheetKeptEdits::isFor(*m_takenBack, m_reads->sheet()->value()->query.sheet))
        return;
    // Emptied before anything is restored, so the marks go back once and a later reading of the
    // same sheet does not overwrite newer typing with them.
    const std::optional<KeptMarks> kept = std::exchange(m_takenBack, std::nullopt);
    const QString maxMarks = MarksSheetKeptEdits::maxMarksOf(*kept);
    // This replaces the maximum showSheet has just taken from the stored sheet. Text that does not
    // parse is passed over, leaving the field and the model in agreement.
    if (MarksSheetChoices::parseMaxMarks(maxMarks)) {
        m_maxMarks->setText(maxMarks);
        onMaxMarksEdited(maxMarks);
    }
    MarksSheetKeptEdits::putBack(*kept, *m_sheet);
    SnackBar::show(this,
                   QStringLiteral("The marks typed before your session ended are back. Save the marks to "
                                  "keep them."),
                   SnackBar::Kind::Info);
}

// Worked out from the pickers as they stand now, so it can differ from the sheet on screen while
// another one is being read.
QString MarksEntryPage::scheduleId() const {
    return currentSheet().examScheduleId;
}

QString MarksEntryPage::tenantId() const {
    const AuthSession* session = currentSession();
    return session ? session->tenant.id : QString();
}

// Empty unless the class read is current, so a failed or forgotten read leaves no class to choose.
// fillClasses adds the names in this order, which lets a picker index serve as an index into this
// list.
QList<SheetClassChoice> MarksEntryPage::classChoices() const {
    return m_reads->classes()->isCurrent() ? m_reads->classes()->value()->classes : QList<SheetClassChoice>();
}

// An empty picker has index -1, and the list can be shorter than the picker until it is refilled,
// so both ends are checked before indexing.
std::optional<SheetClassChoice> MarksEntryPage::chosenClass() const {
    const QList<SheetClassChoice> classes = classChoices();
    const int index = m_class->currentIndex();
    if (index < 0 || index >= classes.size())
        return std::nullopt;
    return classes[index];
}

// The index refers to the chosen class's own sections. After a change of class it means nothing
// until fillSections has run, which is why readSubjects calls that first.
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
    // Derived from the four texts above, so it must come after them.
    sheet.examScheduleId = MarksSheetChoices::scheduleIdFor(sheet.examTitle, sheet.className,
                                                            sheet.sectionName, sheet.subjectName);
    return sheet;
}

// --- reading ---

void MarksEntryPage::follow(const ReadStatus* read) {
    if (read == m_reads->sheet()) {
        const ReadState<MarksSheetRead>* sheet = m_reads->sheet();
        // The first count is the students read, the second the rows left by the search. A sheet of
        // 40 students with a search that matches none gives 40 and 0, which is not the same as an
        // empty class.
        m_states->follow(
            read, [sheet] { return sheet->value() ? static_cast<int>(sheet->value()->students.size()) : 0; },
            [this] { return m_sheet->rowCount(); });
    } else {
        // The classes or the subjects: the body shows their read until the sheet's begins.
        m_states->follow(
            read, [] { return 0; }, [] { return 0; });
    }
}

// Runs the whole chain from the classes on. Each stage that goes ahead waits for the next, and
// loadFinished is emitted by the stage where the chain stops.
QCoro::Task<> MarksEntryPage::reloadAll() {
    QPointer<MarksEntryPage> self(this);
    follow(m_reads->classes());
    QCoro::Task<bool> reading = m_reads->readClasses(tenantId());
    const bool landed = co_await std::move(reading);
    // A read that did not land has nothing for this call to show, so it stops here without
    // emitting loadFinished or touching the pickers.
    if (!self || !landed)
        co_return;
    m_school->settle();
    // The switch gave back the controls as they were before it: Save follows this school's sheet.
    updateActions();
    fillClasses();
    // Without current classes there is no chosen class, so filling the sections just empties their
    // picker, and no subjects are asked for.
    if (!m_reads->classes()->isCurrent()) {
        fillSections();
        emit loadFinished();
        co_return;
    }
    co_await readSubjects();
}

// Starts from the class now in the picker, so it serves both the first load and a change of class.
// The sections are refilled before the wait, so they do not show the former class's list
// meanwhile.
QCoro::Task<> MarksEntryPage::readSubjects() {
    QPointer<MarksEntryPage> self(this);
    fillSections();
    follow(m_reads->subjects());
    QCoro::Task<bool> reading = m_reads->readSubjects(chosenClass());
    const bool landed = co_await std::move(reading);
    if (!self || !landed)
        co_return;
    fillSubjects();
    // With no subject the chain ends here, as a sheet is identified by its subject too.
    if (!m_reads->subjects()->isCurrent() || m_subject->count() == 0) {
        // A class the server maps no subject to has no sheet to take: the body says so.
        const std::optional<SheetClassChoice> chosen = chosenClass();
        m_emptyText->setText(QStringLiteral("No subjects are mapped to %1 yet.")
                                 .arg(chosen ? chosen->name : QStringLiteral("this class")));
        m_states->refresh();
        emit loadFinished();
        co_return;
    }
    co_await readSheet();
}

QCoro::Task<> MarksEntryPage::readSheet() {
    QPointer<MarksEntryPage> self(this);
    // Puts back the usual text, since readSubjects may have left its message about a class without
    // subjects.
    m_emptyText->setText(kNoStudents);
    follow(m_reads->sheet());
    // The choices are copied before the wait and travel with the result, so the sheet that lands
    // knows what it was read for even if a picker moves meanwhile.
    MarksSheetQuery query{currentSheet(), chosenClass(), chosenSection()};
    QCoro::Task<bool> reading = m_reads->readSheet(std::move(query));
    const bool landed = co_await std::move(reading);
    if (!self || !landed)
        co_return;
    if (m_reads->sheet()->isCurrent()) {
        // The order matters: showSheet replaces the lines and may set the maximum, so marks put
        // back before it would be lost.
        showSheet();
        putTakenBackMarks();
    }
    emit loadFinished();
}

void MarksEntryPage::showSheet() {
    const MarksSheetRead& read = *m_reads->sheet()->value();
    // A stored sheet is graded against the maximum it was saved with.
    if (const std::optional<double> savedMax = MarksSheetChoices::savedMaxMarks(read.stored)) {
        // setText does not reach onMaxMarksEdited, so the model is told directly. A sheet saved
        // out of 50 shows and grades against 50 even if the last one was out of 100; with no saved
        // maximum the present one stays.
        m_maxMarks->setText(MarksSheetChoices::markText(*savedMax));
        m_sheet->setMaxMarks(*savedMax);
    }
    m_sheet->setLines(MarksSheetModel::linesOf(read.students, read.stored));
}

// Reads the sheet again without asking about typed marks; choose, and retry when it reads the
// sheet, ask first.
QCoro::Task<> MarksEntryPage::reload() {
    co_await readSheet();
}

QCoro::Task<> MarksEntryPage::retry() {
    QPointer<MarksEntryPage> self(this);
    // The read the body is showing decides where to resume: an earlier stage runs the chain from
    // there on, so the later ones are read again as well.
    const ReadStatus* failed = m_states->read();
    if (failed == m_reads->classes()) {
        co_await reloadAll();
    } else if (failed == m_reads->subjects()) {
        co_await readSubjects();
    } else {
        // Marks typed on lines kept from the last good read go when the sheet is read again.
        auto mayDiscardTask = unsavedwork::mayDiscard(this, *this, QStringLiteral("Reading the sheet again"));
        const bool discard = co_await std::move(mayDiscardTask);
        if (self && discard)
            co_await readSheet();
    }
}

// The picker has already changed when this runs, so a refusal has to set it back rather than
// prevent the change.
QCoro::Task<> MarksEntryPage::choose(QComboBox* picker) {
    QPointer<MarksEntryPage> self(this);
    // The user's own choice from here on: the pickers no longer look for a sheet taken back.
    m_takenBack.reset();
    const QString action = picker == m_exam      ? QStringLiteral("Changing the exam session")
                           : picker == m_class   ? QStringLiteral("Changing the class")
                           : picker == m_section ? QStringLiteral("Changing the section")
                                                 : QStringLiteral("Changing the subject");
    auto mayDiscardTask = unsavedwork::mayDiscard(this, *this, action);
    const bool discard = co_await std::move(mayDiscardTask);
    if (!self)
        co_return;
    if (!discard) {
        // The query of the sheet on screen still holds the choice from before the change. The
        // blocker keeps setting it back from counting as another choice and asking the question
        // again.
        const ExamMarksSheet& shown = m_reads->sheet()->value()->query.sheet;
        const QSignalBlocker blocker(picker);
        picker->setCurrentText(picker == m_exam      ? shown.examTitle
                               : picker == m_class   ? shown.className
                               : picker == m_section ? shown.sectionName
                                                     : shown.subjectName);
        co_return;
    }
    // A class brings its own sections and subjects, so those are refilled first; the other three
    // pickers affect the sheet alone.
    if (picker == m_class)
        co_await readSubjects();
    else
        co_await readSheet();
}

void MarksEntryPage::fillClasses() {
    // Taken before the picker is cleared, as clearing loses the current text. A sheet waiting to
    // be taken back goes before what the picker showed.
    const QString previous =
        m_takenBack ? MarksSheetKeptEdits::sheetOf(*m_takenBack).className : m_class->currentText();
    const QList<SheetClassChoice> classes = classChoices();
    const QSignalBlocker blocker(m_class);
    m_class->clear();
    for (const SheetClassChoice& choice : classes)
        m_class->addItem(choice.name);
    // The choice is found again by name, since its position may differ in the new list. A name
    // that is gone gives -1, which qMax turns into 0, the first class; an empty list keeps -1,
    // meaning no choice.
    m_class->setCurrentIndex(classes.isEmpty() ? -1 : qMax(0, m_class->findText(previous)));
}

// Needs the class picker filled first, since the sections come from the chosen class. A section of
// the same label is kept across classes, so going from one class's A to another keeps A if it
// exists there.
void MarksEntryPage::fillSections() {
    const QString previous =
        m_takenBack ? MarksSheetKeptEdits::sheetOf(*m_takenBack).sectionName : m_section->currentText();
    const QSignalBlocker blocker(m_section);
    m_section->clear();
    if (const std::optional<SheetClassChoice> chosen = chosenClass()) {
        for (const SheetSectionChoice& section : chosen->sections)
            m_section->addItem(section.label());
    }
    m_section->setCurrentIndex(m_section->count() == 0 ? -1 : qMax(0, m_section->findText(previous)));
}

// A subject the new class also has stays chosen; otherwise the first one is taken. Subjects that
// are not current leave the picker empty with index -1.
void MarksEntryPage::fillSubjects() {
    const QString previous =
        m_takenBack ? MarksSheetKeptEdits::sheetOf(*m_takenBack).subjectName : m_subject->currentText();
    const QStringList subjects =
        m_reads->subjects()->isCurrent() ? m_reads->subjects()->value()->subjects : QStringList();
    const QSignalBlocker blocker(m_subject);
    m_subject->clear();
    m_subject->addItems(subjects);
    m_subject->setCurrentIndex(subjects.isEmpty() ? -1 : qMax(0, m_subject->findText(previous)));
}

void MarksEntryPage::clearSchoolData() {
    // The reads were forgotten: the old school's choices go with them.
    fillClasses();
    // Comes after the classes, because the sections are looked up through the chosen class.
    fillSections();
    fillSubjects();
}

// --- editing ---

void MarksEntryPage::onMaxMarksEdited(const QString& text) {
    // Text that does not parse leaves the model on its last good maximum, so the lines are not
    // regraded against a half-typed number.
    if (const std::optional<double> maxMarks = MarksSheetChoices::parseMaxMarks(text))
        m_sheet->setMaxMarks(*maxMarks);
}

// Rows are those the search leaves in view, so moving on skips hidden students. With 30 rows, row
// 29 asks for row 30, which does not exist, and the last field stays as it is.
void MarksEntryPage::onNextLineRequested(int row) {
    const int next = row + 1;
    if (next >= m_sheet->rowCount())
        return;
    const QModelIndex index = m_sheet->index(next, MarksSheetModel::MarksColumn);
    openField(index);
}

void MarksEntryPage::focusLine(int line) {
    // A line is a place in the whole sheet, a row a place in the grid. A negative row means the
    // search hides the line; clearing the search updates the model at once, so the index has to be
    // looked up after it.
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
    // The field may have been open already with the focus elsewhere, for instance on the Save
    // button, so the focus is set in either case.
    if (QLineEdit* field = m_delegate->openEditor())
        field->setFocus();
}

void MarksEntryPage::updateOfflineNotice() {
    // Connected to every read, so the notice follows whichever of them falls back to saved data or
    // reaches the server again.
    m_offlineNotice->setVisible(m_reads->isOffline());
}

void MarksEntryPage::updateFigures() {
    // The figures count the whole sheet, and only one read as it stands now.
    if (!m_reads->sheet()->isCurrent()) {
        for (QLabel* figure : {m_totalFigure, m_recordedFigure, m_averageFigure})
            figure->setText(display::kUnknown.toString());
        return;
    }
    // Counted as the attendance register counts a class: a student off the roll only once given a mark.
    const classroll::Count roll = m_sheet->rollCount();
    const int total = roll.counted;
    m_totalFigure->setText(display::count(total));
    m_totalFigure->setToolTip(classroll::ruleText(roll, QStringLiteral("mark")));
    // Reads like "38 / 40", the marks given out of the students counted.
    m_recordedFigure->setText(
        QStringLiteral("%1 / %2").arg(display::count(m_sheet->recordedCount()), display::count(total)));
    m_averageFigure->setText(m_sheet->classAverageText());
}

void MarksEntryPage::updateActions() {
    const bool invalid = m_sheet->hasInvalidMark();
    // isCurrent is tested before the value is used. A sheet without a chosen class counts as not
    // current here, which turns off both Save and Print.
    const bool current = m_reads->sheet()->isCurrent() && m_reads->sheet()->value()->query.chosenClass;
    m_banner->setVisible(invalid);
    m_save->setEnabled(current && !m_saving && !invalid);
    m_save->setText(m_saving ? QStringLiteral("Saving...") : QStringLiteral("Save Marks (Ctrl+S)"));
    m_save->setIcon(m_saving ? QIcon()
                             : AppIcons::icon(QStringLiteral("save"), ThemedColour::fixed(Qt::white)));
    m_saveRing->setVisible(m_saving);
    // Unlike Save, printing stays possible while a mark is out of range or a save is running; it
    // needs a current sheet with at least one line.
    m_print->setEnabled(current && !m_sheet->lines().isEmpty());
}

// --- saving and printing ---

bool MarksEntryPage::event(QEvent* event) {
    // Ctrl+S saves this sheet: taken here before the shell's own shortcut sees it.
    if (event->type() == QEvent::ShortcutOverride && isSaveKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    // Accepting the override makes Qt send the keys as an ordinary key press, which arrives here
    // when the focused child leaves it unhandled.
    if (event->type() == QEvent::KeyPress && isSaveKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        saveMarks();
        return true;
    }
    return QWidget::event(event);
}

void MarksEntryPage::saveMarks() {
    // Ctrl+S does not pass through the disabled button, so a second press during a save has to be
    // stopped here.
    if (m_saving)
        return;
    if (!m_reads->sheet()->isCurrent() || !m_reads->sheet()->value()->query.chosenClass) {
        // Ctrl+S says why; the button is disabled meanwhile.
        const QString failure = m_states->failureReason();
        SnackBar::show(this,
                       failure.isEmpty()
                           ? QStringLiteral("The sheet cannot be saved until its students are read.")
                           : QStringLiteral("The sheet cannot be saved. ") + failure,
                       SnackBar::Kind::Info);
        return;
    }
    runSave();
}

QCoro::Task<> MarksEntryPage::runSave() {
    QPointer<MarksEntryPage> self(this);
    // The button is off while a mark is invalid, but Ctrl+S still gets this far. The first bad
    // line is named and its field opened, and nothing is sent.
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
    // Set before the wait, so that a second save is turned away from the moment this one begins.
    m_saving = true;
    updateActions();
    // Copied, because the user may open another sheet during the save, and the result must then be
    // matched with the sheet it was made for.
    const ExamMarksSheet sheet = m_reads->sheet()->value()->query.sheet;
    QList<ExamStudentRow> rows = m_sheet->rowsToSave();
    std::optional<SaveOutcome> told;
    QString failure;
    // An exception leaves the outcome empty and its text in failure, so the message is shown
    // below, after the check that the page still exists.
    try {
        QCoro::Task<SaveOutcome> saving = saveMarksSheet(m_service, sheet, std::move(rows));
        told = co_await std::move(saving);
    } catch (const std::exception& error) {
        failure = failureMessage(error);
    }
    if (!self)
        co_return;
    if (!told) {
        SnackBar::show(this, QStringLiteral("Failed to save exam marks: ") + failure, SnackBar::Kind::Error);
    } else {
        // Stored and queued: the marks are no longer unsaved edits of the sheet they were saved for.
        if (m_reads->sheet()->value() && m_reads->sheet()->value()->query.sheet == sheet)
            m_sheet->keepAsSaved();
        switch (told->tone) {
        case SaveOutcome::Tone::success:
            SnackBar::show(this, told->text, SnackBar::Kind::Success, 3s);
            break;
        case SaveOutcome::Tone::warning:
            SnackBar::show(this, told->text, SnackBar::Kind::Warning);
            break;
        case SaveOutcome::Tone::error:
            SnackBar::show(this, told->text, SnackBar::Kind::Error);
            break;
        }
    }
    // Cleared on success and failure alike, and before updateActions, which would otherwise leave
    // Save disabled with its ring showing.
    m_saving = false;
    updateActions();
    emit saveFinished();
}

void MarksEntryPage::printAwardList() {
    if (!m_reads->sheet()->isCurrent() || m_sheet->lines().isEmpty())
        return;
    // The heading is taken from the sheet as read, so the printed title matches the marks below it
    // even if a picker has moved.
    const ExamMarksSheet shown = m_reads->sheet()->value()->query.sheet;
    const AuthSession* session = currentSession();
    AwardListHeading heading;
    heading.schoolName = session ? session->tenant.name : QString();
    heading.campusName = session ? session->tenant.branchName.value_or(QString()) : QString();
    heading.examTitle = shown.examTitle;
    heading.className = shown.className;
    heading.sectionName = shown.sectionName;
    heading.subjectName = shown.subjectName;
    // The rows and the maximum come from the model, so the list shows the marks as they stand on
    // the page, not as last stored.
    const ExamResultCardPrintData data = AwardList::printData(heading, m_sheet->rows(), m_sheet->maxMarks());
    // The print data is captured by value, so the builder can run after this method has returned,
    // and later typing does not alter the document.
    printing::DocumentBuilder builder = [data] {
        return ServiceLocator::instance().get<DocumentPrintingService>().generateExamResultCardPdf(data);
    };
    printing::showPreview(this, std::move(builder), AwardList::fileBaseName(heading),
                          AwardList::title(heading));
}
