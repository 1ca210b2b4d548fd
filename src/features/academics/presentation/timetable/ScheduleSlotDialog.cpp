/*
 * Lets the user choose the parts of a timetable slot and sends them as one new entry. m_choices
 * holds the truth: a box reports its index, which is turned back into the model at that place, and
 * the fill methods write the boxes from m_choices with signals blocked, so filling does not count
 * as choosing. Subjects depend on the class, so run() reads them before opening and chooseClass()
 * reads them again; teachers follow a read of their own. Each box must list its items in the same
 * order as the list behind it.
 */
#include "features/academics/presentation/timetable/ScheduleSlotDialog.h"

#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/timetable/TimetableRowTexts.h"
#include "features/academics/services/TimetableReads.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/SnackBar.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// A label over its field.
QWidget* slotField(const QString& label, QWidget* input, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(dialogchrome::textLabel(label, box, -1, 600));
    // The inputs are created without a parent, and this gives them their owner.
    input->setParent(box);
    column->addWidget(input);
    return box;
}

QHBoxLayout* pair(QWidget* left, QWidget* right) {
    auto* row = new QHBoxLayout;
    row->setSpacing(dialogchrome::kGap);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return row;
}

// What is made is a ChoiceBox although the return type is QComboBox; the static_casts to ChoiceBox
// further down rely on that.
QComboBox* comboBox(const QString& objectName) {
    auto* box = new ChoiceBox;
    box->setObjectName(objectName);
    return box;
}

// Gives -1 both for no choice and for a choice that is not in the list; as a combo box index, -1
// shows nothing selected.
template <typename Model> int indexOf(const QList<Model>& list, const std::optional<Model>& chosen) {
    return chosen ? static_cast<int>(list.indexOf(*chosen)) : -1;
}

// The reverse of indexOf(): an index outside the list, such as the -1 of an empty box, gives no
// choice.
template <typename Model> std::optional<Model> at(const QList<Model>& list, int index) {
    if (index < 0 || index >= list.size())
        return std::nullopt;
    return list.at(index);
}

} // namespace

QString ScheduleSlotDialog::unassignedText() {
    return QStringLiteral("-- Unassigned --");
}

QCoro::Task<bool> ScheduleSlotDialog::run(QWidget* anchor, AcademicsRepository& repository,
                                          TimetableReads& reads, ScheduleSlotChoices choices) {
    // The anchor and the reads can both be destroyed during the wait below, so they are watched
    // from here and tested before the dialog is made.
    QPointer<QWidget> host(anchor);
    QPointer<TimetableReads> reader(&reads);
    // The chosen class's subjects are read before the dialog opens, so it opens with them on offer
    // (or saying they could not be read); none of an earlier class stays on offer meanwhile.
    reads.forgetClassSubjects();
    if (choices.academicClass) {
        QCoro::Task<bool> reading = reads.readClassSubjects(choices.academicClass->id);
        // The answer is not looked at: a failed read still opens the dialog, with no subjects to
        // choose from.
        co_await std::move(reading);
    }
    if (!host || !reader)
        co_return false;
    auto* dialog = new ScheduleSlotDialog(host, repository, *reader, std::move(choices));
    QPointer<OverlayDialog> handle(dialog);
    dialog->open();
    auto closing = OverlayDialog::waitFor(handle);
    // Waits until the dialog closes. Only a result of 1 is reported as scheduled; other results
    // give false.
    const int result = co_await closing;
    co_return result == 1;
}

// A teachers read passed in takes precedence over the one belonging to `reads`. The choices are
// the dialog's own copy, so changes here do not reach the caller.
ScheduleSlotDialog::ScheduleSlotDialog(QWidget* anchor, AcademicsRepository& repository,
                                       TimetableReads& reads, ScheduleSlotChoices choices,
                                       const TeachersRead* teachers)
    : FormDialog(anchor, QStringLiteral("Schedule Class Slot"), new QWidget, QStringLiteral("Schedule Slot"),
                 kWidth)
    , m_repository(repository)
    , m_reads(&reads)
    , m_choices(std::move(choices))
    , m_teachers(teachers ? teachers : reads.teachers()) {
    setObjectName(QStringLiteral("ScheduleSlotDialog"));
    // Must come before fillBoxes(), which shows the subjects and the preselected one that this
    // puts into m_choices.
    takeSubjects();
    buildForm();
    fillBoxes();
    if (m_teachers) {
        static_cast<ChoiceBox*>(m_teacher)->followRead(m_teachers, QStringLiteral("teachers"));
        connect(m_teachers, &ReadStatus::changed, this, &ScheduleSlotDialog::takeTeachers);
        // The signal tells of later changes only; teachers that were read before the dialog opened
        // are taken here.
        takeTeachers();
    }
    setValidator([this] { return validate(); });
    setSubmit([this] { return submit(); });
}

// Creates the boxes empty and connects them; fillBoxes() puts in the items afterwards. The
// connections write to m_choices, so any later filling has to block the box's signals.
void ScheduleSlotDialog::buildForm() {
    auto* outer = new QVBoxLayout(content());
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroller = new QScrollArea(content());
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* form = new QWidget(scroller);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* intro = dialogchrome::textLabel(
        QStringLiteral("Assign subject, teacher, and room to a section during a specific period."), form, 0,
        400, true);
    intro->setWordWrap(true);
    column->addWidget(intro);

    m_year = comboBox(QStringLiteral("yearBox"));
    m_day = comboBox(QStringLiteral("dayBox"));
    m_class = comboBox(QStringLiteral("classBox"));
    m_section = comboBox(QStringLiteral("sectionBox"));
    m_subject = comboBox(QStringLiteral("subjectBox"));
    // A picker left empty by a read that failed says so, with the reason in its tooltip.
    static_cast<ChoiceBox*>(m_subject)->followRead(m_reads->classSubjects(), QStringLiteral("subjects"));
    m_period = comboBox(QStringLiteral("periodBox"));
    m_teacher = comboBox(QStringLiteral("teacherBox"));
    m_room = new QLineEdit;
    m_room->setObjectName(QStringLiteral("roomField"));
    column->addLayout(pair(slotField(QStringLiteral("Academic Year *"), m_year, form),
                           slotField(QStringLiteral("Day of Week *"), m_day, form)));
    column->addLayout(pair(slotField(QStringLiteral("Class *"), m_class, form),
                           slotField(QStringLiteral("Section *"), m_section, form)));
    column->addWidget(slotField(QStringLiteral("Subject *"), m_subject, form));
    column->addLayout(pair(slotField(QStringLiteral("Period *"), m_period, form),
                           slotField(QStringLiteral("Room Location"), m_room, form)));
    column->addWidget(slotField(QStringLiteral("Assigned Teacher"), m_teacher, form));
    column->addStretch(1);
    scroller->setWidget(form);
    // Measured once all fields are in. A form 380 high gets 380, and one 600 high gets 460 and
    // scrolls for the rest.
    scroller->setMinimumHeight(qMin(form->sizeHint().height(), 460));
    outer->addWidget(scroller);

    connect(m_year, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_choices.year = at(m_choices.years, index); });
    // value() gives an empty string for an index outside the list, so clearing the box clears the
    // day.
    connect(m_day, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_choices.day = timetabletext::weekDays().value(index); });
    // The coroutine is started and not awaited here; readSubjects() checks for itself that the
    // dialog still exists after its wait.
    connect(m_class, &QComboBox::currentIndexChanged, this, [this](int index) { chooseClass(index); });
    // Sections are looked up in the chosen class, so without a class there can be no section.
    connect(m_section, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_choices.section =
            m_choices.academicClass ? at(m_choices.academicClass->sections, index) : std::nullopt;
    });
    connect(m_subject, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_choices.classSubject = at(m_choices.classSubjects, index); });
    connect(m_period, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_choices.period = at(m_choices.periods, index); });
    // Item 0 assigns no teacher.
    connect(m_teacher, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_choices.teacher = at(m_choices.teachers, index - 1); });
}

void ScheduleSlotDialog::fillBoxes() {
    // Adding the first item to an empty combo box selects it. Unblocked, that would overwrite the
    // caller's year with the first one listed, and for the class it would drop the section and
    // start a new read. The section, subject and teacher boxes are blocked in their own fill
    // methods.
    const QSignalBlocker years(m_year), days(m_day), classes(m_class), periods(m_period);
    for (const AcademicYearModel& year : m_choices.years)
        m_year->addItem(year.name);
    m_year->setCurrentIndex(indexOf(m_choices.years, m_choices.year));
    m_day->addItems(timetabletext::weekDays());
    // A day that is not among the week days gives -1 and leaves the box without a selection.
    m_day->setCurrentIndex(static_cast<int>(timetabletext::weekDays().indexOf(m_choices.day)));
    for (const AcademicClassModel& academicClass : m_choices.classes)
        m_class->addItem(academicClass.name);
    m_class->setCurrentIndex(indexOf(m_choices.classes, m_choices.academicClass));
    for (const PeriodModel& period : m_choices.periods)
        m_period->addItem(QStringLiteral("%1 (%2)").arg(period.name, period.timeRange()));
    m_period->setCurrentIndex(indexOf(m_choices.periods, m_choices.period));
    fillTeachers();
    m_room->setText(m_choices.room);
    fillSections();
    fillSubjects();
}

// Needs m_choices.section to be set already: it shows that section and chooses none itself.
// Without a class the box stays empty.
void ScheduleSlotDialog::fillSections() {
    const QSignalBlocker blocker(m_section);
    m_section->clear();
    if (m_choices.academicClass) {
        for (const SectionModel& section : m_choices.academicClass->sections)
            m_section->addItem(section.name);
        m_section->setCurrentIndex(indexOf(m_choices.academicClass->sections, m_choices.section));
    }
}

void ScheduleSlotDialog::fillSubjects() {
    const QSignalBlocker blocker(m_subject);
    m_subject->clear();
    for (const ClassSubjectModel& subject : m_choices.classSubjects)
        m_subject->addItem(QStringLiteral("%1 (%2)").arg(subject.subjectName, subject.subjectCode));
    // Selects what m_choices holds; with no subject chosen the index is -1 and the box shows none.
    m_subject->setCurrentIndex(indexOf(m_choices.classSubjects, m_choices.classSubject));
}

void ScheduleSlotDialog::takeTeachers() {
    m_choices.teachers = m_teachers->valueOrEmpty();
    // A chosen teacher missing from the new list is dropped, so the box does not show "unassigned"
    // while a teacher is still sent.
    if (m_choices.teacher && !m_choices.teachers.contains(*m_choices.teacher))
        m_choices.teacher.reset();
    fillTeachers();
}

void ScheduleSlotDialog::fillTeachers() {
    const QSignalBlocker blocker(m_teacher);
    m_teacher->clear();
    // Before any good read of the teachers the box stays empty, saying they are read or could not be;
    // the slot is then scheduled unassigned.
    if (m_teachers && !m_teachers->hasValue()) {
        m_choices.teacher.reset();
        return;
    }
    m_teacher->addItem(unassignedText());
    for (const TeacherEntry& teacher : m_choices.teachers)
        m_teacher->addItem(teacher.name);
    // Item 0 is the unassigned entry, so list positions move up by one: no teacher is -1 + 1 = 0,
    // and the third teacher is 2 + 1 = 3. The box's handler subtracts the one again.
    m_teacher->setCurrentIndex(indexOf(m_choices.teachers, m_choices.teacher) + 1);
}

QCoro::Task<> ScheduleSlotDialog::chooseClass(int index) {
    m_choices.academicClass = at(m_choices.classes, index);
    // The old section belongs to the previous class. The first section of the new class takes its
    // place, or none if the class has no sections.
    m_choices.section.reset();
    if (m_choices.academicClass && !m_choices.academicClass->sections.isEmpty())
        m_choices.section = m_choices.academicClass->sections.first();
    // Done before the wait, so the new sections show at once while the subjects are still being
    // read.
    fillSections();
    QCoro::Task<> reading = readSubjects();
    co_await std::move(reading);
}

QCoro::Task<> ScheduleSlotDialog::readSubjects() {
    if (!m_reads)
        co_return;
    // The previous class's subjects never stay on offer beside the new class's sections.
    m_reads->forgetClassSubjects();
    m_choices.classSubjects.clear();
    m_choices.classSubject.reset();
    // Empties the box for the duration of the read. With the subject reset as well, validate()
    // refuses to save until one is chosen again.
    fillSubjects();
    if (!m_choices.academicClass)
        co_return;
    // The dialog may be closed during the read, so no member may be touched after the wait until
    // this has been tested.
    QPointer<ScheduleSlotDialog> self(this);
    QCoro::Task<bool> reading = m_reads->readClassSubjects(m_choices.academicClass->id);
    const bool landed = co_await std::move(reading);
    if (!self || !landed)
        co_return;
    takeSubjects();
    fillSubjects();
    // Sent only after a read that answered true and with the box already refilled; with no class
    // chosen it is not sent.
    emit classSubjectsShown();
}

const ScheduleSlotDialog::SubjectsRead* ScheduleSlotDialog::subjectsRead() const {
    return m_reads ? m_reads->classSubjects() : nullptr;
}

// Takes the subjects only from a current read, which is also what permits dereferencing its value.
// Anything else leaves an empty list and no subject; otherwise the first subject becomes the
// choice.
void ScheduleSlotDialog::takeSubjects() {
    const SubjectsRead* subjects = subjectsRead();
    m_choices.classSubjects =
        subjects && subjects->isCurrent() ? *subjects->value() : QList<ClassSubjectModel>();
    m_choices.classSubject.reset();
    if (!m_choices.classSubjects.isEmpty())
        m_choices.classSubject = m_choices.classSubjects.first();
}

// Refuses with a message when one of the four required parts is missing. submit() dereferences
// these parts without testing them, so the two must stay in step.
bool ScheduleSlotDialog::validate() {
    if (m_choices.isComplete())
        return true;
    SnackBar::show(this, QStringLiteral("Please select Academic Year, Section, Subject, and Period"),
                   SnackBar::Kind::Error);
    return false;
}

QCoro::Task<bool> ScheduleSlotDialog::submit() {
    QPointer<ScheduleSlotDialog> self(this);
    const ScheduleSlotChoices& c = m_choices;
    // No teacher and no term are both passed on as empty strings.
    const QString teacher = c.teacher ? c.teacher->id : QString();
    const QString term = c.term ? c.term->id : QString();
    // The room comes from the field, since typing in it does not update m_choices.
    const QString room = m_room->text().trimmed();
    try {
        // All arguments are taken from m_choices before the wait, so nothing is read from the
        // dialog afterwards.
        auto creating =
            m_repository.createTimetableEntry(c.year->id, term, c.section->id, c.classSubject->id, teacher,
                                              room, timetabletext::dayToNumber(c.day), c.period->id);
        const std::optional<TimetableEntryModel> created = co_await creating;
        // A created entry counts as success even if the dialog has gone in the meantime. An empty
        // answer without an exception is reported as not confirmed.
        if (created)
            co_return true;
        if (self)
            SnackBar::show(this, QStringLiteral("Failed to schedule: the server did not confirm the slot."),
                           SnackBar::Kind::Error);
    } catch (...) {
        // Failures can arrive after the dialog was destroyed, and the snack bar needs it as its
        // anchor, so then nothing is shown.
        if (self)
            SnackBar::show(this,
                           QStringLiteral("Failed to schedule: ") +
                               timetabletext::failureText(std::current_exception()),
                           SnackBar::Kind::Error);
    }
    co_return false;
}
