#include "features/academics/presentation/classes/AssignFacultyDialog.h"

#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/FormFields.h"
#include "features/academics/presentation/classes/WriteOutcome.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/ReadWords.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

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
    const ReadState<QList<TeacherEntry>>& teachersRead = *page->reads().teachers();
    const QList<TeacherEntry>& teachers = teachersRead.valueOrEmpty();
    m_teacherId = m_classSubject.teacher.value_or(teachers.isEmpty() ? QString() : teachers.first().id);
    if (teachers.isEmpty()) {
        m_noTeachers = dialogchrome::textLabel(
            teachersRead.isKnown() ? QStringLiteral("No faculty members registered in staff directory.")
                                   : readwords::notKnown(teachersRead, QStringLiteral("The faculty members")),
            form);
        m_noTeachers->setObjectName(QStringLiteral("noTeachersNote"));
        column->addWidget(m_noTeachers);
    } else {
        m_teachers = new ChoiceBox(form);
        m_teachers->setObjectName(QStringLiteral("teacherBox"));
        for (const TeacherEntry& teacher : teachers)
            m_teachers->addItem(teacher.name, teacher.id);
        // A teacher no longer listed stays chosen until another is picked.
        m_teachers->setCurrentIndex(m_teachers->findData(m_teacherId));
        connect(m_teachers, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (index >= 0)
                m_teacherId = m_teachers->itemData(index).toString();
        });
        column->addWidget(formfields::labelled(QStringLiteral("Select Faculty Member *"), m_teachers, form));
    }
    setValidator([this] { return !m_teacherId.isEmpty(); });
    setSubmit([this] { return submit(); });
}

QCoro::Task<bool> AssignFacultyDialog::submit() {
    if (!m_page || !m_page->repository())
        co_return false;
    QPointer<ClassesPage> page = m_page;
    auto assigning = page->repository()->assignTeacherToClassSubject(m_classSubject.id, m_teacherId);
    auto finishing = academicwrites::finishWrite(QPointer<QWidget>(this), page, std::move(assigning),
                                                 QStringLiteral("Failed to assign faculty"),
                                                 QStringLiteral("Faculty assigned successfully."));
    co_return co_await finishing;
}
