/*
 * Builds the modal sheets that enrol, edit and show a student, plus the code-and-label lists they
 * use. Both form sheets create their inputs through the shared base, which files each one under
 * its caption; the confirm button checks the required inputs and, if they pass, emits submitted
 * with the JSON that the sheet's body() assembles. No request is sent from here: the body goes to
 * whoever is connected to that signal. A caption is also the lookup key, so changing one in a
 * constructor means changing it in body() as well.
 */
#include "features/students/presentation/StudentDialogs.h"

#include "core/utils/DisplayText.h"
#include "features/students/domain/ClassRoll.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/FittingScrollArea.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using Json = nlohmann::ordered_json;

namespace {
// Needs a real edit: field() gives null for a caption that was not added, so body() may only ask
// for captions its own constructor used.
std::string trimmed(const QLineEdit* edit) {
    return edit->text().trimmed().toStdString();
}
} // namespace

const QList<QPair<QString, QString>>& studentStatusChoices() {
    return classroll::statuses();
}

const QList<QPair<QString, QString>>& studentGenderChoices() {
    // Static because callers get a reference: the list is built on the first call and lives on
    // after the function returns.
    static const QList<QPair<QString, QString>> choices{{QStringLiteral("M"), QStringLiteral("Male")},
                                                        {QStringLiteral("F"), QStringLiteral("Female")},
                                                        {QStringLiteral("O"), QStringLiteral("Other")}};
    return choices;
}

QString studentGenderWord(const QString& gender) {
    for (const auto& [code, label] : studentGenderChoices()) {
        if (gender.compare(code, Qt::CaseInsensitive) == 0 || gender.compare(label, Qt::CaseInsensitive) == 0)
            return label;
    }
    return gender;
}

StudentFormDialog::StudentFormDialog(const QString& glyph, const QString& title, QWidget* anchor)
    : OverlayDialog(anchor, 600) {
    // A stray click beside the panel must not throw away what has been typed.
    setDismissOnOutsideClick(false);
    panelLayout()->addWidget(buildHeader(glyph, &ThemeColors::primary, title, {}, false));
}

// Stacks caption, input and, for a required field, its note in one grid cell, then records the
// field for field() and validate().
QLineEdit* StudentFormDialog::addField(QGridLayout* grid, int row, int column, const QString& label,
                                       bool required, const QString& text) {
    auto* box = new QVBoxLayout;
    box->setSpacing(4);
    box->addWidget(dialogchrome::textLabel(label, panel(), -1, 600));
    auto* edit = new QLineEdit(text, panel());
    edit->setAccessibleName(label);
    box->addWidget(edit);
    // The null note is what marks a field as optional; validate() and isShowingRequired() both go
    // by it.
    StudentFormField field{edit, nullptr};
    if (required) {
        field.required = dialogchrome::textLabel(QStringLiteral("Required"), panel(), -2);
        field.required->setProperty("role", "error");
        // Hidden until validate() finds the field empty, so a fresh form opens without errors.
        field.required->hide();
        box->addWidget(field.required);
    }
    // Top alignment keeps the neighbouring input level when a note appears and makes the row
    // taller.
    grid->addLayout(box, row, column, Qt::AlignTop);
    // Lookups return the first match, so a caption must be unique within its form.
    m_fields.append({label, field});
    return edit;
}

// Choices go into a list of their own that validate() does not look at, so a choice without a
// selection never blocks the form.
QComboBox* StudentFormDialog::addChoice(QGridLayout* grid, int row, int column, const QString& label) {
    auto* box = new QVBoxLayout;
    box->setSpacing(4);
    box->addWidget(dialogchrome::textLabel(label, panel(), -1, 600));
    auto* combo = new ChoiceBox(panel());
    combo->setAccessibleName(label);
    box->addWidget(combo);
    grid->addLayout(box, row, column, Qt::AlignTop);
    m_choices.append({label, combo});
    return combo;
}

// Each form's constructor calls this last: it puts the buttons below the fields and creates
// m_confirm, which setBusy() uses without a null check.
void StudentFormDialog::addActions(const QString& confirmText) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), panel());
    cancel->setProperty("variant", "text");
    connect(cancel, &QPushButton::clicked, this, &OverlayDialog::reject);
    row->addWidget(cancel);
    m_confirm = new QPushButton(confirmText, panel());
    m_confirm->setProperty("variant", "filled");
    m_confirm->setDefault(true);
    // body() is virtual and is called on the press, not during construction, so it reaches the
    // finished subclass.
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (validate())
            emit submitted(body());
    });
    row->addWidget(m_confirm);
    panelLayout()->addLayout(row);
}

// The match is exact and includes the star of a required caption: "First Name *" finds the field,
// "First Name" gives null.
QLineEdit* StudentFormDialog::field(const QString& label) const {
    for (const auto& [name, field] : m_fields) {
        if (name == label)
            return field.edit;
    }
    return nullptr;
}

QComboBox* StudentFormDialog::choice(const QString& label) const {
    for (const auto& [name, combo] : m_choices) {
        if (name == label)
            return combo;
    }
    return nullptr;
}

bool StudentFormDialog::isShowingRequired(const QString& label) const {
    for (const auto& [name, field] : m_fields) {
        // isHidden() reads the note's own flag; isVisible() would also be false whenever the
        // dialog itself is not on screen.
        if (name == label)
            return field.required && !field.required->isHidden();
    }
    return false;
}

// Goes through all the fields instead of stopping at the first empty one, so one press marks
// everything missing and also hides the notes of fields filled since the last press.
bool StudentFormDialog::validate() {
    bool valid = true;
    for (const auto& [name, field] : m_fields) {
        if (!field.required)
            continue;
        // Trimmed the same way as the values body() sends, so an entry of spaces counts as empty.
        const bool empty = field.edit->text().trimmed().isEmpty();
        field.required->setVisible(empty);
        valid = valid && !empty;
    }
    return valid;
}

// Cancel and the inputs stay usable while busy. Needs addActions() to have run.
void StudentFormDialog::setBusy(bool busy) {
    m_confirm->setEnabled(!busy);
}

// For 1712345678901 the first seven digits, 1712345, are dropped and the result is "ADM-678901". A
// value of seven digits or fewer leaves only the prefix.
QString EnrollStudentDialog::admissionNumberFor(qint64 millisecondsSinceEpoch) {
    return QStringLiteral("ADM-") + QString::number(millisecondsSinceEpoch).mid(7);
}

// `classes` may be null; the picker then gets no items and no change signal is connected.
EnrollStudentDialog::EnrollStudentDialog(const ReadState<QList<StudentClassChoice>>* classes, QWidget* anchor)
    : StudentFormDialog(QStringLiteral("person_add"), QStringLiteral("Enroll New Student (Live Server)"),
                        anchor)
    , m_classes(classes) {
    setObjectName(QStringLiteral("enrollStudentDialog"));
    auto* form = new QWidget;
    // The inputs are created on panel() but move to this widget as their boxes join the grid,
    // because a Qt layout reparents its widgets to the widget it is installed on. That is what
    // lets them scroll together.
    auto* grid = new QGridLayout(form);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    addField(grid, 0, 0, QStringLiteral("First Name *"), true);
    addField(grid, 0, 1, QStringLiteral("Last Name *"), true);
    // Only a suggestion taken from the clock: the user can overwrite it, but not leave it blank.
    addField(grid, 1, 0, QStringLiteral("Admission Number *"), true,
             admissionNumberFor(QDateTime::currentMSecsSinceEpoch()));
    addField(grid, 1, 1, QStringLiteral("Roll Number"), false);
    QComboBox* gender = addChoice(grid, 2, 0, QStringLiteral("Gender"));
    for (const auto& [code, label] : studentGenderChoices())
        gender->addItem(label, code);
    addField(grid, 2, 1, QStringLiteral("Date of Birth (YYYY-MM-DD)"), false, QStringLiteral("2015-01-01"));
    // The cast holds because addChoice() creates a ChoiceBox for every choice, though it returns
    // the base type.
    m_classBox = static_cast<ChoiceBox*>(addChoice(grid, 3, 0, QStringLiteral("Academic Class")));
    m_classBox->followRead(classes, QStringLiteral("classes"));
    // Fills from what the read already holds, since the signal connected next tells only of later
    // changes.
    fillClasses();
    if (classes)
        connect(classes, &ReadStatus::changed, this, &EnrollStudentDialog::fillClasses);
    addField(grid, 3, 1, QStringLiteral("Emergency Contact"), false);
    // Only the form scrolls; the header and the buttons are added to the panel layout outside it
    // and stay in view.
    panelLayout()->addWidget(fittingScrollArea(form, panel()), 1);
    addActions(QStringLiteral("Enroll Online"));
}

void EnrollStudentDialog::fillClasses() {
    // Taken before clear(), which drops the selection together with the items.
    const QString chosen = m_classBox->currentData().toString();
    m_classBox->clear();
    // Also null once the read has been destroyed, as m_classes is a QPointer; the picker is then
    // left empty.
    if (m_classes) {
        for (const StudentClassChoice& item : m_classes->valueOrEmpty())
            m_classBox->addItem(item.name, item.id);
    }
    // If the class chosen before is gone from the new list, findData() gives -1 and the old choice
    // is not restored.
    if (const int at = m_classBox->findData(chosen); at >= 0)
        m_classBox->setCurrentIndex(at);
}

// The keys are set in a fixed order and ordered_json keeps it, so unchanged entries dump to the
// same text, from which idempotencyKeyFor() takes its key.
Json EnrollStudentDialog::body() const {
    Json body = Json::object();
    body["first_name"] = trimmed(field(QStringLiteral("First Name *")));
    body["last_name"] = trimmed(field(QStringLiteral("Last Name *")));
    body["admission_number"] = trimmed(field(QStringLiteral("Admission Number *")));
    // An optional text field left blank is sent as an empty string, not left out.
    body["roll_number"] = trimmed(field(QStringLiteral("Roll Number")));
    body["gender"] = choice(QStringLiteral("Gender"))->currentData().toString().toStdString();
    body["date_of_birth"] = trimmed(field(QStringLiteral("Date of Birth (YYYY-MM-DD)")));
    body["emergency_contact_number"] = trimmed(field(QStringLiteral("Emergency Contact")));
    const QComboBox* academicClass = choice(QStringLiteral("Academic Class"));
    // Index -1 means no class is selected; the key is then left out altogether.
    if (academicClass->currentIndex() >= 0)
        body["academic_class"] = academicClass->currentData().toString().toStdString();
    // The sheet offers no status, so every enrolment is sent as active.
    body["status"] = "ACTIVE";
    return body;
}

// An absent roll number or contact opens as a blank field, and body() sends it as an empty string
// if it stays blank.
EditStudentDialog::EditStudentDialog(const StudentRemoteModel& student, QWidget* anchor)
    : StudentFormDialog(QStringLiteral("edit"), QStringLiteral("Edit Student: ") + student.fullName, anchor)
    , m_status(student.status.toUpper()) {
    setObjectName(QStringLiteral("editStudentDialog"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    addField(grid, 0, 0, QStringLiteral("First Name *"), true, student.firstName);
    addField(grid, 0, 1, QStringLiteral("Last Name *"), true, student.lastName);
    addField(grid, 1, 0, QStringLiteral("Roll Number"), false, student.rollNumber.value_or(QString()));
    QComboBox* status = addChoice(grid, 1, 1, QStringLiteral("Status"));
    for (const auto& [code, label] : studentStatusChoices())
        status->addItem(label, code);
    // findData() compares with case, hence the upper-cased m_status. For a status that is not
    // listed it gives -1, which max() turns into 0: the box shows the first entry while m_status
    // keeps the received one.
    status->setCurrentIndex(std::max(0, status->findData(m_status)));
    // Only a choice the user makes changes the value sent: an unlisted status is kept as it is.
    connect(status, &QComboBox::activated, this,
            [this, status] { m_status = status->currentData().toString(); });
    addField(grid, 2, 0, QStringLiteral("Emergency Contact Number"), false,
             student.emergencyContactNumber.value_or(QString()));
    panelLayout()->addLayout(grid);
    addActions(QStringLiteral("Save Changes Online"));
}

// The status comes from m_status and not from the box, because the two differ when the student's
// status is not in the list.
Json EditStudentDialog::body() const {
    Json body = Json::object();
    body["first_name"] = trimmed(field(QStringLiteral("First Name *")));
    body["last_name"] = trimmed(field(QStringLiteral("Last Name *")));
    body["roll_number"] = trimmed(field(QStringLiteral("Roll Number")));
    body["emergency_contact_number"] = trimmed(field(QStringLiteral("Emergency Contact Number")));
    body["status"] = m_status.toStdString();
    return body;
}

StudentDetailsDialog::StudentDetailsDialog(const StudentRemoteModel& student, QWidget* anchor)
    : OverlayDialog(anchor, 480) {
    setObjectName(QStringLiteral("studentDetailsDialog"));
    panelLayout()->addWidget(
        buildHeader(QStringLiteral("account_circle"), &ThemeColors::primary, student.fullName, {}, false));
    // Stands in for values that are absent; one that is present but empty shows as empty text.
    const QString dash = QStringLiteral("—");
    const QList<QPair<QString, QString>> lines{
        {QStringLiteral("Admission Number"), student.admissionNumber},
        {QStringLiteral("Roll Number"), student.rollNumber.value_or(dash)},
        {QStringLiteral("Class"), student.className.value_or(dash)},
        {QStringLiteral("Section"), student.sectionName.value_or(dash)},
        {QStringLiteral("Gender"), student.gender ? studentGenderWord(*student.gender) : dash},
        {QStringLiteral("Date of Birth"), student.dateOfBirth ? display::day(*student.dateOfBirth) : dash},
        {QStringLiteral("Blood Group"), student.bloodGroup.value_or(dash)},
        {QStringLiteral("Emergency Contact"), student.emergencyContactNumber.value_or(dash)},
        {QStringLiteral("Status"), display::statusWords(student.status)}};
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->setColumnMinimumWidth(0, 150);
    for (int row = 0; row < lines.size(); ++row) {
        grid->addWidget(dialogchrome::textLabel(lines[row].first + QLatin1Char(':'), panel(), 0, 700), row,
                        0);
        auto* value = dialogchrome::textLabel(lines[row].second, panel());
        // The caption without its colon becomes the object name, which is how valueOf() finds the
        // label. Captions must therefore differ from each other.
        value->setObjectName(lines[row].first);
        // Lets the user select a value with the mouse, to copy an admission number for example.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(value, row, 1);
    }
    // Extra width goes to the values, while the captions keep their own column.
    grid->setColumnStretch(1, 1);
    panelLayout()->addLayout(grid);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), panel());
    close->setProperty("variant", "text");
    connect(close, &QPushButton::clicked, this, &OverlayDialog::reject);
    actions->addWidget(close);
    panelLayout()->addLayout(actions);
}

// Searches the dialog's child labels by object name, so "Class" finds the value and "Class:" finds
// nothing and gives an empty string.
QString StudentDetailsDialog::valueOf(const QString& label) const {
    const auto* value = findChild<QLabel*>(label);
    return value ? value->text() : QString();
}
