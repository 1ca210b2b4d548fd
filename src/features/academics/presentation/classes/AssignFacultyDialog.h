#pragma once

#include "features/academics/data/models/ClassSubjectModel.h"
#include "ui/widgets/FormDialog.h"

#include <QPointer>

class ClassesPage;
class QComboBox;
class QLabel;

// Sets the faculty lead of one class subject. It starts on the class subject's teacher, else the
// first teacher; without any teacher chosen it sends nothing. Its picker follows the page's teachers
// read: it says while they are read or could not be, and fills when a later read lands. A failed or
// unconfirmed assignment keeps the dialog open and says so in red; a confirmed one shows "Faculty
// assigned successfully." and reloads the page.
class AssignFacultyDialog final : public FormDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AssignFacultyDialog)

public:
    AssignFacultyDialog(ClassesPage* page, ClassSubjectModel classSubject);

    QComboBox* teacherBox() const { return m_teachers; }
    // Shown instead of the picker when the staff directory lists no teacher.
    QLabel* noTeachersNote() const { return m_noTeachers; }
    QString chosenTeacherId() const { return m_teacherId; }

private:
    void fillTeachers();
    QCoro::Task<bool> submit();

    QPointer<ClassesPage> m_page;
    ClassSubjectModel m_classSubject;
    QString m_teacherId;
    QComboBox* m_teachers = nullptr;
    QLabel* m_noTeachers = nullptr;
    QWidget* m_teacherField = nullptr; // the picker under its caption
};
