/*
 * Shows the attendance register of one class, section and day, and lets a teacher mark, save and
 * print it. The first show reads the classes, which fill the pickers, and then the register; each
 * change of that read passes through showLines() into the model, and render() brings buttons and
 * notices in line. Changing class, section or date asks about unsaved marks before reload().
 * Coroutines that go on using the page after a wait hold a QPointer to it and check it first,
 * since the page may be gone by then.
 */
#include "features/attendance/presentation/AttendancePage.h"

#include "core/di/ServiceLocator.h"
#include "core/network/FailureMessage.h"
#include "core/network/WriteInFlight.h"
#include "core/storage/database/WatchedQuery.h"
#include "core/sync/OutboxSummary.h"
#include "core/utils/DisplayText.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/attendance/data/repositories/AttendanceLocalRepository.h"
#include "features/attendance/data/repositories/AttendanceRemoteRepository.h"
#include "features/attendance/domain/RegisterQueueNote.h"
#include "features/attendance/presentation/AttendanceFigureStrip.h"
#include "features/attendance/presentation/AttendanceRegisterModel.h"
#include "features/attendance/presentation/AttendanceRegisterView.h"
#include "features/attendance/presentation/AttendanceStatusStyle.h"
#include "features/attendance/services/RegisterSave.h"
#include "features/auth/domain/SignedInSchool.h"
#include "features/auth/presentation/ActiveSchoolScope.h"
#include "features/productivity/presentation/Printing.h"
#include "features/productivity/services/DocumentPrintingService.h"
#include "features/students/data/repositories/StudentLocalRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "ui/school/SchoolScope.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/DateRangePicker.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/PageHeading.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/SnackBar.h"
#include "ui/widgets/UnsavedWorkQuestion.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

using namespace std::chrono_literals;

namespace {

// What a register read from this computer's store is: the whole class only where the store holds
// every student of the school.
QString offlineNoticeText(const RegisterRead& read) {
    if (read.whole)
        return QStringLiteral(
            "The server could not be reached: this register shows the data saved on this computer.");
    return QStringLiteral("The server could not be reached, and not every student of %1 - %2 is stored on "
                          "this computer: this register shows only those that are, and cannot be saved "
                          "until the server is reached.")
        .arg(read.selection.className, OutboxSummary::sectionLabel(read.selection.section));
}

QPushButton* headingButton(const QString& text, const QString& glyph, const QString& variant,
                           QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setProperty("variant", variant);
    button->setIcon(AppIcons::icon(glyph, variant == QLatin1String("filled") ? &ThemeColors::onPrimary
                                                                             : &ThemeColors::primary));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A warning under the heading, hidden until the page has something to say.
QLabel* headingNote(const QString& name, const QString& text, PageHeading* heading) {
    QLabel* note = dialogchrome::textLabel(text, heading, 0, 600);
    note->setObjectName(name);
    note->setWordWrap(true);
    themedstyle::set(note, [](const ThemeColors& theme) {
        return QStringLiteral("color: %1;").arg(theme.warning.name());
    });
    note->hide();
    heading->addNote(note);
    return note;
}

bool isSaveKey(const QKeyEvent& key) {
    // The modifiers must match exactly, so Ctrl+Shift+S is not taken as the save key.
    return key.key() == Qt::Key_S && key.modifiers() == Qt::ControlModifier;
}

// Whether the server answered a save that ended with `outcome`.
std::optional<bool> reachedServer(RegisterSaveOutcome outcome) {
    switch (outcome) {
    case RegisterSaveOutcome::recorded:
    case RegisterSaveOutcome::recordedOlderCopiesKept:
    case RegisterSaveOutcome::recordedUnsettled:
        return true;
    case RegisterSaveOutcome::waiting:
    case RegisterSaveOutcome::inDoubt:
        return false;
    // The other outcomes tell nothing about the connection, so save() leaves the last known answer
    // as it stands.
    default:
        return std::nullopt;
    }
}

// An entry is null where its service is not registered. The braces fill the struct by position, so
// the order here has to follow its fields.
RegisterRepositories registeredRepositories() {
    return {slIfRegistered<AcademicsRepository>(), slIfRegistered<StudentRemoteRepository>(),
            slIfRegistered<AttendanceRemoteRepository>(), slIfRegistered<StudentLocalRepository>(),
            slIfRegistered<AttendanceLocalRepository>()};
}

} // namespace

AttendancePage::AttendancePage(QWidget* parent)
    : QWidget(parent)
    , m_reads(new AttendanceRegisterReads(registeredRepositories(), this)) {
    // Stands between the two steps that depend on it: it uses m_reads, made in the initialiser
    // list, and it makes the pickers and buttons that the lines below connect and hand out.
    build();
    m_school = activeSchoolScope(this);
    for (ReadStatus* read : m_reads->all())
        m_school->track(read);
    m_school->holdWrites({m_save, m_markAll});
    // The old school's classes and sections go with its reads; the new school's fill the pickers once read.
    connect(m_school, &SchoolScope::cleared, this, [this] {
        // What the old school's register told about the server does not carry over to the new
        // school.
        m_serverAnswered = std::nullopt;
        fillClassChoices();
    });
    connect(m_school, &SchoolScope::reloadRequested, this, [this] {
        // A page that was never shown has read nothing yet, and its first show starts the reads
        // anyway.
        if (m_started)
            start();
    });
    connect(m_reads->lines(), &ReadStatus::changed, this, &AttendancePage::showLines);
    // Classes that could not be read leave the usual class names in the picker, told as such; the
    // sections come with the classes.
    m_classBox->followRead(m_reads->classes(), QStringLiteral("classes"));
    m_sectionBox->followRead(m_reads->classes(), QStringLiteral("sections"));
}

AttendancePage::~AttendancePage() = default;

void AttendancePage::build() {
    setProperty("role", "page");
    setObjectName(QStringLiteral("attendancePage"));
    // Made before the figure strip, which keeps a reference to it, and before the register area,
    // which builds its view and its number title on it.
    m_model = new AttendanceRegisterModel(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);
    column->addWidget(buildHeading());
    column->addWidget(buildSelectionBar());
    m_figures = new AttendanceFigureStrip(*m_model, this);
    column->addWidget(m_figures);
    column->addWidget(buildRegisterArea(), 1);
    connect(m_model, &AttendanceRegisterModel::countsChanged, this, &AttendancePage::updateFigures);
    updateDateChip();
    // Comes last, because it touches widgets from the heading, the selection bar, the figures and
    // the register area.
    render();
}

QWidget* AttendancePage::buildHeading() {
    auto* heading = new PageHeading(QStringLiteral("High-Speed Classroom Attendance"), this);
    heading->setSubtitle(
        QStringLiteral("Keyboard-driven register: Use keys [P] Present, [A] Absent, [L] Late, [E] Leave"));
    // Three separate notes, as each has its own condition and more than one of them can show at
    // the same time.
    m_offlineNotice = headingNote(QStringLiteral("attendanceOfflineNotice"), QString(), heading);
    m_queueNotice = headingNote(QStringLiteral("attendanceQueueNotice"), QString(), heading);
    m_untakenNotice = headingNote(QStringLiteral("attendanceUntakenNotice"), QString(), heading);
    m_print = headingButton(QStringLiteral("Print Register"), QStringLiteral("print"),
                            QStringLiteral("outlined"), heading);
    m_markAll = headingButton(QStringLiteral("Mark All Present"), QStringLiteral("check"),
                              QStringLiteral("outlined"), heading);
    m_save = headingButton(QStringLiteral("Save Attendance (Ctrl+S)"), QStringLiteral("save"),
                           QStringLiteral("filled"), heading);
    // A child of the save button, so it moves with the button and render() places it in the
    // button's own coordinates.
    m_saveRing = new ProgressRing(16, &ThemeColors::onPrimary, m_save);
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
    m_dateChip->setIcon(AppIcons::icon(QStringLiteral("calendar_today"), &ThemeColors::onPrimaryContainer));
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
    auto* keys = new QLabel(bar);
    keys->setTextFormat(Qt::RichText);
    // Each key in its status colour, made readable on the card of the theme shown.
    themedstyle::follow(keys, [keys](const ThemeColors& theme) {
        QString legend = QStringLiteral("Keys: ");
        const QList<AttendanceStatusStyle>& styles = AttendanceStatusStyle::all();
        for (int i = 0; i < styles.size(); ++i)
            legend +=
                QStringLiteral("<span style=\"color:%1\">[%2] %3%4</span>")
                    .arg(readableink::on(styles[i].colour, theme.card).name(), QString(styles[i].letter),
                         styles[i].label, i + 1 < styles.size() ? QStringLiteral(" · ") : QString());
        keys->setText(legend);
    });
    row->addWidget(keys);
    connect(m_dateChip, &QPushButton::clicked, this, &AttendancePage::pickDate);
    // This signal also fires when code changes the index, not only the user. The functions that
    // fill or set the pickers therefore block it, or they would start the question about unsaved
    // marks and another read.
    connect(m_classBox, &QComboBox::currentIndexChanged, this, &AttendancePage::chooseClass);
    connect(m_sectionBox, &QComboBox::currentIndexChanged, this, &AttendancePage::chooseSection);
    return bar;
}

QWidget* AttendancePage::buildRegisterArea() {
    auto* card = new QFrame(this);
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(1, 1, 1, 1);

    m_emptyArea = new QWidget(card);
    auto* empty = new QVBoxLayout(m_emptyArea);
    empty->addStretch(1);
    empty->addWidget(
        dialogchrome::iconLabel(QStringLiteral("groups"), &ThemeColors::textMuted, 48, m_emptyArea), 0,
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

    m_registerArea = new QWidget(card);
    auto* list = new QVBoxLayout(m_registerArea);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    auto* header = new QWidget(m_registerArea);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 8, 16, 8);
    m_numberTitle = dialogchrome::textLabel(m_model->numberTitle(), header, 0, 700);
    // The header's left margin of 16 already takes up part of the column; margin and title
    // together make up rollColumnWidth.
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

    // Switches between the register, the empty area and a failure page with a Retry button,
    // following the state of the register's read.
    m_list = new ListStateView(m_registerArea, m_emptyArea,
                               {QStringLiteral("The register could not be loaded"), QStringLiteral("Retry")},
                               card);
    // Without a register there is no value to look into, and that counts as no lines.
    const auto lines = [read = m_reads->lines()] {
        return read->value() ? static_cast<int>(read->value()->lines.size()) : 0;
    };
    m_list->follow(m_reads->lines(), lines, lines);
    connect(m_list, &ListStateView::retryRequested, this, &AttendancePage::retry);
    column->addWidget(m_list);
    return card;
}

QString AttendancePage::numberColumnTitle() const {
    return m_numberTitle->text();
}

void AttendancePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A page can be hidden and shown many times, but only the first show starts the queue watch
    // and the reads. Later reads come from the pickers, Retry, marks taken back or a change of
    // school.
    if (!m_started) {
        m_started = true;
        watchQueue();
        start();
    }
}

bool AttendancePage::isLoading() const {
    // A page not yet shown counts as loading too, so that its empty register is not taken for a
    // finished read.
    return !m_started || m_reads->classes()->isReading() || m_reads->lines()->isReading();
}

QCoro::Task<> AttendancePage::start() {
    QPointer<AttendancePage> self(this);
    QCoro::Task<bool> reading = m_reads->readClasses();
    const bool landed = co_await std::move(reading);
    if (!self || !landed)
        co_return;
    // The order matters: the pickers are filled first, the taken-back register is then looked up
    // in them, and reload() reads whatever they show in the end.
    fillClassChoices();
    showTakenBackRegister();
    co_await reload();
}

QCoro::Task<> AttendancePage::refreshClasses() {
    QPointer<AttendancePage> self(this);
    QCoro::Task<bool> reading = m_reads->readClasses();
    const bool landed = co_await std::move(reading);
    // Stricter than start(): the classes must also be current, otherwise the pickers keep the
    // choices they have.
    if (!self || !landed || !m_reads->classes()->isCurrent())
        co_return;
    // The register shown stays chosen where the school's classes hold it; it is read again where its
    // choice now names another class (or ids the usual names lacked), unless that would drop marks.
    const RegisterSelection shown = currentSelection();
    fillClassChoices(shown.className, shown.section);
    // Marks not yet saved hold the register on screen even if the pickers now name another
    // selection.
    if (!(currentSelection() == shown) && !isModified())
        co_await reload();
}

void AttendancePage::fillClassChoices(const QString& preferredClass, const QString& preferredSection) {
    // Clearing and filling the box changes its index, which would run chooseClass() for a choice
    // nobody made.
    const QSignalBlocker blocker(m_classBox);
    m_classBox->clear();
    for (const RegisterClassChoice& choice : m_reads->choices())
        m_classBox->addItem(choice.name, choice.id);
    // An empty box gets -1. Otherwise a preferred class that is not found gives -1 from
    // findText(), which max() turns into 0, the first class.
    m_classBox->setCurrentIndex(m_classBox->count() == 0 ? -1
                                                         : std::max(0, m_classBox->findText(preferredClass)));
    m_classBox->setStandIns(m_reads->standInNotice());
    // Follows the class index, because the sections offered are those of the class chosen at that
    // moment.
    fillSectionChoices(preferredSection);
    render();
}

void AttendancePage::fillSectionChoices(const QString& preferredSection) {
    const QList<RegisterClassChoice> choices = m_reads->choices();
    const int chosen = m_classBox->currentIndex();
    QList<QPair<QString, QString>> sections;
    // The box was filled in the order of choices(), so its index also finds the class there; the
    // bounds are checked in case the two differ in length.
    if (chosen >= 0 && chosen < choices.size())
        sections = choices[chosen].sections;
    QString standIns = m_reads->standInNotice();
    // A class without sections borrows those of the first usual class, so that list must not be
    // empty. The notice about it is added only if none about the classes themselves is to be
    // shown.
    if (sections.isEmpty() && chosen >= 0) {
        sections = AttendanceRegisterReads::usualClasses().constFirst().sections;
        if (standIns.isEmpty())
            standIns = QStringLiteral("%1 has no sections on the server: these are the usual section names, "
                                      "not the class's.")
                           .arg(m_classBox->currentText());
    }
    const QSignalBlocker blocker(m_sectionBox);
    m_sectionBox->clear();
    for (const auto& [id, name] : sections) {
        m_sectionBox->addItem(OutboxSummary::sectionLabel(name), id);
        // The label shown may differ from the section's plain name, so the name is kept under a
        // role of its own. selectedSection() and the lookups read it there, while the default data
        // role holds the id.
        m_sectionBox->setItemData(m_sectionBox->count() - 1, name, Qt::UserRole + 1);
    }
    m_sectionBox->setCurrentIndex(std::max(0, m_sectionBox->findData(preferredSection, Qt::UserRole + 1)));
    m_sectionBox->setStandIns(standIns);
}

// Sets the pickers to a selection without starting a read, since signals are blocked throughout.
// The class goes first, because fillSectionChoices() lists the sections of the class then chosen.
// A class or section its box does not hold leaves that box without a choice, at index -1.
void AttendancePage::showSelectionOf(const RegisterSelection& selection) {
    {
        const QSignalBlocker blocker(m_classBox);
        m_classBox->setCurrentIndex(m_classBox->findText(selection.className));
    }
    fillSectionChoices();
    const QSignalBlocker blocker(m_sectionBox);
    m_sectionBox->setCurrentIndex(m_sectionBox->findData(selection.section, Qt::UserRole + 1));
}

QString AttendancePage::selectedClass() const {
    return m_classBox->currentText();
}

QString AttendancePage::selectedSection() const {
    return m_sectionBox->currentData(Qt::UserRole + 1).toString();
}

bool AttendancePage::isModified() const {
    return m_model->hasChanges();
}

QString AttendancePage::unsavedEdits() const {
    // The register is named after the lines on screen, not after the pickers: when the question is
    // asked, a picker may already show the new choice.
    const RegisterRead* shown = m_reads->lines()->value();
    if (!shown)
        return {};
    return QStringLiteral("the marks of the %1 - %2 register for %3")
        .arg(shown->selection.className, OutboxSummary::sectionLabel(shown->selection.section),
             display::dayWithWeekday(shown->selection.date));
}

std::optional<KeptEdits> AttendancePage::keptEdits() const {
    const RegisterRead* shown = m_reads->lines()->value();
    if (!shown)
        return std::nullopt;
    // Kept together with the selection of the lines shown, which putTakenBackMarks() later
    // compares with the register on screen.
    return RegisterKeptEdits::keep(shown->selection, *m_model, unsavedEdits());
}

// Refuses edits of another kind, or without a valid date, by returning false. True only means that
// the marks are held: they reach the model in putTakenBackMarks(), once a register has been read
// whole.
bool AttendancePage::takeBack(const KeptEdits& edits) {
    std::optional<KeptMarks> kept = KeptMarks::from(edits, RegisterKeptEdits::kind);
    if (!kept || !RegisterKeptEdits::selectionOf(*kept).date.isValid())
        return false;
    m_takenBack = std::move(kept);
    // Classes already read: the register is opened now; otherwise once they are.
    if (m_started && m_classBox->count() > 0 && !m_reads->classes()->isReading()) {
        showTakenBackRegister();
        reload();
    }
    return true;
}

void AttendancePage::showTakenBackRegister() {
    if (!m_takenBack)
        return;
    const RegisterSelection selection = RegisterKeptEdits::selectionOf(*m_takenBack);
    // The date is taken over even if the class is not offered.
    m_date = selection.date;
    updateDateChip();
    // A class the picker does not hold leaves the pickers as they are; the comparison in
    // putTakenBackMarks() then decides what becomes of the marks.
    const int chosen = m_classBox->findText(selection.className);
    if (chosen >= 0)
        showSelectionOf(selection);
}

void AttendancePage::putTakenBackMarks() {
    const RegisterRead* shown = m_reads->lines()->value();
    // With a register that is missing or not whole the marks stay held, and the next reload()
    // tries again.
    if (!m_takenBack || !shown || !m_reads->isWhole())
        return;
    // Taken out before anything else, so the marks are put back or reported once and not again
    // after the next read.
    const std::optional<KeptMarks> kept = std::exchange(m_takenBack, std::nullopt);
    if (!RegisterKeptEdits::isFor(*kept, shown->selection)) {
        SnackBar::show(this,
                       QStringLiteral("The marks typed before your session ended are for a register "
                                      "this school no longer offers; they were not put back."),
                       SnackBar::Kind::Error);
        return;
    }
    RegisterKeptEdits::putBack(*kept, *m_model);
    SnackBar::show(this,
                   QStringLiteral("The marks typed before your session ended are back. Save the register "
                                  "to keep them."),
                   SnackBar::Kind::Info);
}

QCoro::Task<> AttendancePage::chooseClass() {
    QPointer<AttendancePage> self(this);
    auto mayDiscardTask = unsavedwork::mayDiscard(this, *this, QStringLiteral("Changing the class"));
    const bool discard = co_await std::move(mayDiscardTask);
    if (!self)
        co_return;
    if (!discard) {
        // The picker has already moved when this runs, so keeping the marks means setting it back
        // to the register that is still on screen.
        showSelectionOf(m_reads->lines()->value()->selection);
        co_return;
    }
    // The new class has its own sections. No preferred name is passed, so the first of them is
    // chosen unless one has an empty name.
    fillSectionChoices();
    co_await reload();
}

QCoro::Task<> AttendancePage::chooseSection() {
    QPointer<AttendancePage> self(this);
    auto mayDiscardTask = unsavedwork::mayDiscard(this, *this, QStringLiteral("Changing the section"));
    const bool discard = co_await std::move(mayDiscardTask);
    if (!self)
        co_return;
    if (!discard) {
        showSelectionOf(m_reads->lines()->value()->selection);
        co_return;
    }
    // The class is the same, so unlike in chooseClass() no picker has to be refilled before the
    // read.
    co_await reload();
}

QCoro::Task<> AttendancePage::reload() {
    // Right after a school switch the pickers are empty until the new school's classes are read;
    // that read reloads the register itself.
    if (m_classBox->count() == 0)
        co_return;
    QPointer<AttendancePage> self(this);
    QCoro::Task<bool> reading = m_reads->readRegister(currentSelection());
    const bool landed = co_await std::move(reading);
    // A read that did not land ends here: it puts no marks back, moves no focus and does not emit
    // loadFinished().
    if (!self || !landed)
        co_return;
    // Works on the lines in the model, so it has to come after the read.
    putTakenBackMarks();
    if (m_reads->isWhole() && m_model->rowCount() > 0) {
        // After the register is laid out, so the first line scrolls into view.
        QTimer::singleShot(0, this, [this] {
            // Tested again because the event loop runs in between: by then the lines may be gone
            // or another area may be shown. With the page as the timer's context, the call is
            // dropped if the page is destroyed first.
            if (m_model->rowCount() > 0 && currentArea() == m_registerArea)
                m_view->focusRow(0);
        });
    }
    emit loadFinished();
}

QCoro::Task<> AttendancePage::retry() {
    QPointer<AttendancePage> self(this);
    // Marks keyed on lines kept from the last good read go when the register is read again.
    auto mayDiscardTask = unsavedwork::mayDiscard(this, *this, QStringLiteral("Reading the register again"));
    const bool discard = co_await std::move(mayDiscardTask);
    // Unlike a picker, Retry has changed nothing yet, so a refusal leaves nothing to set back.
    if (!self || !discard)
        co_return;
    // The same register read again would keep marks keyed on lines it leaves as they were.
    m_model->discardChanges();
    // Classes that could not be read are read again first: the pickers then offer the school's own.
    if (m_reads->classes()->phase() == ReadStatus::Phase::Failed)
        co_await start();
    else
        co_await reload();
}

void AttendancePage::showLines() {
    const ReadState<RegisterRead>* read = m_reads->lines();
    // Only a read that has ended, well or badly, settles the school scope; a change reported while
    // it is still going on does not.
    if (read->phase() == ReadStatus::Phase::Read || read->phase() == ReadStatus::Phase::Failed)
        m_school->settle();
    // Without a register the model gets an empty list, so lines from an earlier one do not stay on
    // screen.
    m_model->showLines(read->valueOrEmpty().lines);
    if (read->isCurrent()) {
        const bool fromServer = !read->value()->fromStore;
        // False here means that the register had to come from the local store;
        // updateOfflineNotice() below goes by it, and a later save may change it.
        m_serverAnswered = fromServer;
        // The server answered the register: classes not read because it could not be reached are
        // asked for again.
        const std::optional<ReadFailure>& classesFailure = m_reads->classes()->failure();
        // Not awaited: the classes are read while this function goes on to draw the register. A
        // register that came from the store does not start this, so an outage does not set off one
        // attempt after another.
        if (fromServer && classesFailure && classesFailure->kind == ReadFailureKind::NotReached)
            refreshClasses();
    }
    updateOfflineNotice();
    render();
}

void AttendancePage::updateOfflineNotice() {
    // m_serverAnswered may hold no value, which is not equal to false: with no word about the
    // server yet, the notice stays hidden.
    const ReadState<RegisterRead>* read = m_reads->lines();
    // The latest word of the server on this register, read or save, decides: a save it recorded
    // since the register came from this computer ends the outage the notice tells of.
    const bool shown = read->isKnown() && read->value()->fromStore && m_serverAnswered == false;
    if (shown)
        m_offlineNotice->setText(offlineNoticeText(*read->value()));
    m_offlineNotice->setVisible(shown);
}

void AttendancePage::markAllPresent() {
    // A register that is not whole is left alone, as marking it would miss the lines that are not
    // there.
    if (m_reads->isWhole())
        m_model->markAll(AttendanceStatus::present);
}

QString AttendancePage::whyNotSavable() const {
    // An empty text means that the register can be saved. A whole register without students is
    // dealt with first, then a failed read with its reason; what remains is a register whose
    // students are not all read.
    const ReadState<RegisterRead>* read = m_reads->lines();
    if (m_reads->isWhole()) {
        if (m_model->rowCount() > 0)
            return {};
        return QStringLiteral("There is no student in %1 - %2 to save attendance for.")
            .arg(selectedClass(), OutboxSummary::sectionLabel(selectedSection()));
    }
    if (read->failure())
        return QStringLiteral("The register cannot be saved. ") + read->failureReason();
    return QStringLiteral("The register cannot be saved until all its students are read.");
}

QCoro::Task<> AttendancePage::save() {
    // The button is disabled during a save, but Ctrl+S still gets here, so a second save is turned
    // away at this point.
    if (m_saving)
        co_return;
    if (const QString why = whyNotSavable(); !why.isEmpty()) {
        SnackBar::show(this, why, SnackBar::Kind::Info);
        co_return;
    }
    QPointer<AttendancePage> self(this);
    m_saving = true;
    render();
    // A copy taken before the wait, because the model can change while the save is under way.
    // keepAsSaved() is given this copy, so it learns what was on the lines when the save began and
    // not what they hold by then.
    const QList<AttendanceRowModel> rows = m_model->rows();
    const QList<AttendanceRowModel> marked = AttendanceBulk::markedLines(rows);
    const QString students = display::counted(marked.size(), u"student");
    // Taken from the lines on screen and compared again after the wait: if another register is
    // shown by then, its marks must not be declared saved.
    const RegisterSelection shown = m_reads->lines()->value()->selection;
    // A school switch waits for the server's word on this register.
    const WriteInFlight saving(QStringLiteral("the attendance register of %1").arg(students), this);
    // The error leaves the catch block as text, so that the saving state is ended in one place for
    // success and failure alike.
    std::optional<QString> failure;
    RegisterSaveOutcome outcome = RegisterSaveOutcome::recorded;
    try {
        QueuedRegister taken = queuedRegisterOf(shown);
        auto saveRegisterTask = saveRegister(marked, shown.date, std::move(taken));
        outcome = co_await std::move(saveRegisterTask);
    } catch (const std::exception& error) {
        failure = failureMessage(error);
    }
    if (!self)
        co_return;
    // Reset before the failure is told, so the button can be used for another try. After a failure
    // the marks are not declared saved and remain unsaved edits.
    m_saving = false;
    render();
    if (failure) {
        SnackBar::show(this, QStringLiteral("Failed to save attendance online: ") + *failure,
                       SnackBar::Kind::Error);
        emit saveFinished();
        co_return;
    }
    // Recorded, or kept here to be sent: either way the marks are no longer unsaved edits.
    if (m_reads->lines()->value() && m_reads->lines()->value()->selection == shown)
        m_model->keepAsSaved(rows);
    // Moves the offline notice with the save: a recorded register ends it, while one left waiting
    // or in doubt lets it show if the lines came from the store.
    if (const std::optional<bool> reached = reachedServer(outcome)) {
        m_serverAnswered = reached;
        updateOfflineNotice();
    }
    const SaveOutcome told = registerSaveTold(outcome, static_cast<int>(marked.size()));
    // Only a plain success disappears after a set two seconds; an outcome the teacher should know
    // more about is shown as a warning.
    if (told.tone == SaveOutcome::Tone::success)
        SnackBar::show(this, told.text, SnackBar::Kind::Success, 2s);
    else
        SnackBar::show(this, told.text, SnackBar::Kind::Warning);
    emit saveFinished();
}

QueuedRegister AttendancePage::queuedRegisterOf(const RegisterSelection& selection) {
    // save() and updateQueueNote() both build the register's identity here, so the note looks for
    // the same school, class, section and day that a save was queued under.
    return QueuedRegister{selection.school, selection.className, selection.section,
                          AttendanceBulk::dateKey(selection.date)};
}

RegisterSelection AttendancePage::currentSelection() const {
    const std::optional<Tenant> school = signedInSchool();
    // Filled by position: ids come from the boxes' item data, names from what selectedClass() and
    // selectedSection() return. Without a signed-in school its id is an empty text.
    return {school ? school->id : QString(),
            m_classBox->currentData().toString(),
            selectedClass(),
            m_sectionBox->currentData().toString(),
            selectedSection(),
            m_date,
            m_reads->classesUnread()};
}

void AttendancePage::watchQueue() {
    auto* local = slIfRegistered<AttendanceLocalRepository>();
    // Without a local repository there is no queue to watch, and a second call must not replace
    // the watcher already connected.
    if (!local || m_queue)
        return;
    m_queue = local->watchQueuedWrites();
    connect(m_queue.get(), &QueryWatcher::updated, this, &AttendancePage::updateQueueNote);
}

void AttendancePage::updateQueueNote() {
    const QList<SyncOutboxTableData> outbox =
        m_queue ? m_queue->value().value_or(QList<SyncOutboxTableData>()) : QList<SyncOutboxTableData>();
    // Goes by the pickers and the date as they stand now, not by the lines on screen. A watcher
    // without a result yet counts as an empty outbox, which gives no note.
    const QString note = registerQueueNote(outbox, queuedRegisterOf(currentSelection()).reference());
    m_queueNotice->setText(note);
    m_queueNotice->setVisible(!note.isEmpty());
}

QString AttendancePage::printTitle() const {
    return QStringLiteral("Attendance Register — ") + selectedClass() + QStringLiteral(" (") +
           selectedSection() + QLatin1Char(')');
}

QString AttendancePage::printFileBaseName() const {
    // Class "Grade 10" and section "A" on 16 December 2026 give "Attendance_Grade 10_A_20261216".
    return QStringLiteral("Attendance_") + selectedClass() + QLatin1Char('_') + selectedSection() +
           QLatin1Char('_') + m_date.toString(QStringLiteral("yyyyMMdd"));
}

AttendanceSummaryPrintData AttendancePage::printData() const {
    AttendanceSummaryPrintData data;
    const std::optional<Tenant> school = signedInSchool();
    data.schoolName = school ? school->name : QString();
    data.className = selectedClass();
    data.section = selectedSection();
    // The summary covers a range of days; a register is a range of one, so both ends are the same
    // date and there is one working day.
    data.fromDate = m_date;
    data.toDate = m_date;
    data.workingDays = 1;
    const QList<AttendanceRowModel>& rows = m_model->rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString& status = rows[i].status;
        AttendanceSummaryStudentRow row;
        row.studentName = rows[i].studentName;
        // A running number by position in the register, not a number of the student's own: "01",
        // "02", and "100" once two digits no longer suffice.
        row.rollNumber = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        row.admissionNumber = rows[i].admissionNumber;
        // A line the register holds no mark for (a student the taken day has no record of) has
        // no day to count: it prints no percentage and stays out of the figures.
        row.totalDays = status.isEmpty() ? 0 : 1;
        // At most one of these four is 1. A line without a status leaves them all at 0, and so
        // does a status other than the four known ones, though that line still counts as one day.
        row.present = status == AttendanceStatus::present ? 1 : 0;
        row.absent = status == AttendanceStatus::absent ? 1 : 0;
        row.late = status == AttendanceStatus::late ? 1 : 0;
        row.leave = status == AttendanceStatus::leave ? 1 : 0;
        data.rows.append(row);
    }
    return data;
}

QCoro::Task<> AttendancePage::printRegister() {
    if (!m_reads->isWhole() || m_model->rowCount() == 0)
        co_return;
    // Copied now and captured by value in the builder, so the document shows the register as it
    // was when Print was pressed, whenever it is built.
    const AttendanceSummaryPrintData data = printData();
    printing::DocumentBuilder builder = [data] {
        return ServiceLocator::instance().get<DocumentPrintingService>().generateAttendanceSummaryPdf(data);
    };
    const QString fileBaseName = printFileBaseName();
    const QString title = printTitle();
    auto showPreviewTask = printing::showPreview(this, std::move(builder), fileBaseName, title);
    co_await std::move(showPreviewTask);
}

QDate AttendancePage::lastPickableDay(const QDate& today) {
    // The fixed limit gives way once today has passed it, so the range never ends before today.
    return std::max(lastPickableDate, today);
}

QCoro::Task<> AttendancePage::pickDate() {
    QPointer<AttendancePage> self(this);
    const QDate last = lastPickableDay(QDate::currentDate());
    const std::optional<QDate> initial = m_date.date();
    auto pickDayTask = DateRangePicker::pickDay(this, firstPickableDate, last, initial);
    const std::optional<QDate> picked = co_await std::move(pickDayTask);
    if (!self || !picked)
        co_return;
    // Asked only once a day has been picked. The page's date has not changed yet, so a refusal
    // needs nothing set back; picking the same day again also asks and reads the register anew.
    auto mayDiscardTask = unsavedwork::mayDiscard(this, *this, QStringLiteral("Changing the date"));
    const bool discard = co_await std::move(mayDiscardTask);
    if (!self || !discard)
        co_return;
    m_date = QDateTime(*picked, QTime(0, 0));
    updateDateChip();
    co_await reload();
}

void AttendancePage::updateDateChip() {
    m_dateChip->setText(display::dayWithWeekday(m_date));
}

// Runs with the statuses named by the model's countsChanged signal after a mark, and with all of
// them from render().
void AttendancePage::updateFigures(const QStringList& statuses) {
    m_figures->update(m_reads->isWhole(), statuses);
    updateUntakenNotice();
}

void AttendancePage::updateUntakenNotice() {
    const RegisterRead* shown = m_reads->lines()->value();
    // Needs a whole register: while lines are missing, one of them might hold a mark and the day
    // would be taken after all.
    const bool untaken = m_reads->isWhole() && m_model->rowCount() > 0 && !m_model->isTaken();
    if (untaken)
        m_untakenNotice->setText(
            (shown->fromStore ? QStringLiteral("No marks for %1 are saved on this computer")
                              : QStringLiteral("Attendance for %1 has not been taken yet"))
                .arg(display::dayWithWeekday(shown->selection.date)) +
            QStringLiteral(
                ": every student starts as Present, and nothing is recorded until the register is saved."));
    m_untakenNotice->setVisible(untaken);
}

QStringList AttendancePage::figures() const {
    return m_figures->texts();
}

QWidget* AttendancePage::currentArea() const {
    return m_list->shownPage();
}

RetryState* AttendancePage::errorArea() const {
    return m_list->failedPage();
}

QString AttendancePage::countRule() const {
    return m_figures->ruleText();
}

QString AttendancePage::emptyText() const {
    return m_emptyTitle->text();
}

// Draws from the present state and remembers nothing itself, so it is called again after each
// change: pickers filled, a read moved on, a save begun or ended.
void AttendancePage::render() {
    m_emptyTitle->setText(QStringLiteral("No students registered in ") + selectedClass() +
                          QStringLiteral(" - ") + OutboxSummary::sectionLabel(selectedSection()));
    updateQueueNote();
    updateFigures(AttendanceStatus::all());

    const bool whole = m_reads->isWhole();
    m_print->setEnabled(whole && m_model->rowCount() > 0);
    m_markAll->setEnabled(whole);
    // Follows the same conditions as whyNotSavable(), with a running save added. save() tests them
    // again, because the keyboard reaches it without the button.
    m_save->setEnabled(whole && m_model->rowCount() > 0 && !m_saving);
    m_save->setText(m_saving ? QStringLiteral("Saving...") : QStringLiteral("Save Attendance (Ctrl+S)"));
    m_save->setIcon(m_saving ? QIcon() : AppIcons::icon(QStringLiteral("save"), &ThemeColors::onPrimary));
    m_saveRing->setVisible(m_saving);
    // The ring sits 12 from the button's left edge and is centred by height: a button 36 high and
    // a ring of 16 leave 10 above it.
    if (m_saving)
        m_saveRing->move(12, (m_save->height() - m_saveRing->height()) / 2);
}

bool AttendancePage::event(QEvent* event) {
    // Ctrl+S saves the register wherever the focus is on the page, or says why it cannot; the shell's
    // own Ctrl+S would only say that nothing is saved. A focused line handles the key itself and never
    // lets it get here.
    if (event->type() == QEvent::ShortcutOverride && isSaveKey(*static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // running a shortcut. Holding the keys down sends repeats, which are claimed as well but
        // do not save again.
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
