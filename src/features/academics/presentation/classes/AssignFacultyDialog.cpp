/*
 * Lets the user pick one teacher and sends the choice as the class subject's assignment.
 * m_teacherId is the choice itself and the picker shows it: fillTeachers() rebuilds the picker
 * from the page's read around that id, a pick by the user writes it, and the validator and
 * submit() read it alone. The picker can therefore be emptied and refilled as reads land without
 * the choice being lost.
 */
#include "features/academics/presentation/classes/AssignFacultyDialog.h"

#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/FormFields.h"
#include "features/academics/presentation/classes/WriteOutcome.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/DialogChrome.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The title can still read classSubject here, because the base class is initialised before the
// member that moves from it.
AssignFacultyDialog::AssignFacultyDialog(ClassesPage* page, ClassSubjectModel classSubject)
    : FormDialog(page, QStringLiteral("Assign Faculty: ") + classSubject.subjectName, new QWidget,
                 QStringLiteral("Save Assignment"))
    , m_page(page)
    , m_classSubject(std::move(classSubject)) {
    setObjectName(QStringLiteral("AssignFacultyDialog"));
    QWidget* form = content();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(dialogchrome::textLabel(QStringLiteral("Class / Grade: ") + page->currentClass().name,
                                              form, 0, 400, true));
    m_teacherId = m_classSubject.teacher.value_or(QString());
    m_noTeachers =
        dialogchrome::textLabel(QStringLiteral("No faculty members registered in staff directory."), form);
    m_noTeachers->setObjectName(QStringLiteral("noTeachersNote"));
    column->addWidget(m_noTeachers);
    auto* teacherBox = new ChoiceBox(form);
    m_teachers = teacherBox;
    m_teachers->setObjectName(QStringLiteral("teacherBox"));
    teacherBox->followRead(page->reads().teachers(), QStringLiteral("teachers"));
    connect(m_teachers, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means that no entry is current, and it leaves the last choice standing.
        if (index >= 0)
            m_teacherId = m_teachers->itemData(index).toString();
    });
    m_teacherField = formfields::labelled(QStringLiteral("Select Faculty Member *"), m_teachers, form);
    column->addWidget(m_teacherField);
    fillTeachers();
    connect(page->reads().teachers(), &ReadStatus::changed, this, &AssignFacultyDialog::fillTeachers);
    setValidator([this] { return !m_teacherId.isEmpty(); });
    setSubmit([this] { return submit(); });
}

// The teachers as their read stands. The class subject's teacher, else the first one listed, is
// chosen; a teacher no longer listed stays chosen until another is picked.
void AssignFacultyDialog::fillTeachers() {
    // While an assignment is being sent the picker is not rebuilt, so the form keeps showing the
    // choice that was sent.
    if (!m_page || isSubmitting())
        return;
    const ReadState<QList<TeacherEntry>>& read = *m_page->reads().teachers();
    const QList<TeacherEntry>& teachers = read.valueOrEmpty();
    {
        // Without the blocker the first addItem on the emptied box would make index 0 current and
        // emit, and the handler would overwrite m_teacherId with the first teacher: a subject led
        // by the third of five would silently switch to the first.
        const QSignalBlocker blocker(m_teachers);
        m_teachers->clear();
        for (const TeacherEntry& teacher : teachers)
            m_teachers->addItem(teacher.name, teacher.id);
        if (m_teacherId.isEmpty() && !teachers.isEmpty())
            m_teacherId = teachers.first().id;
        // findData gives -1 for an id that is not in the list, so the picker then shows no
        // selection while m_teacherId keeps the id.
        m_teachers->setCurrentIndex(m_teachers->findData(m_teacherId));
    }
    // A staff directory read that lists nobody says so in its own words; a read on its way or failed
    // is told by the picker itself.
    const bool none = teachers.isEmpty() && read.isKnown();
    m_noTeachers->setVisible(none);
    m_teacherField->setVisible(!none);
}

QCoro::Task<bool> AssignFacultyDialog::submit() {
    if (!m_page || !m_page->repository())
        co_return false;
    QPointer<ClassesPage> page = m_page;
    auto assigning = page->repository()->assignTeacherToClassSubject(m_classSubject.id, m_teacherId);
    // Dialog and page go in as guarded pointers, which turn null if either is deleted while the
    // server answers.
    auto finishing = academicwrites::finishWrite(QPointer<QWidget>(this), page, std::move(assigning),
                                                 QStringLiteral("Failed to assign faculty"),
                                                 QStringLiteral("Faculty assigned successfully."));
    co_return co_await finishing;
}
