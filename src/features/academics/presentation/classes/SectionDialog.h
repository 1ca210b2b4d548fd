#pragma once

#include "ui/widgets/FormDialog.h"

#include <QPointer>

class ClassesPage;
class QLineEdit;

// "New Section for <class>": a section of the class selected when the dialog opened. Name and code
// are required; a capacity that is not a whole number is sent as 35. Room and class teacher start
// empty and are left out when empty; the campus filter's branch goes with it when one is chosen.
class SectionDialog final : public FormDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionDialog)

public:
    explicit SectionDialog(ClassesPage* page);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* codeField() const { return m_code; }
    QLineEdit* capacityField() const { return m_capacity; }
    QLineEdit* roomField() const { return m_room; }
    QLineEdit* teacherField() const { return m_teacher; }

private:
    QCoro::Task<bool> submit();

    QPointer<ClassesPage> m_page;
    QString m_classId;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_capacity = nullptr;
    QLineEdit* m_room = nullptr;
    QLineEdit* m_teacher = nullptr;
};
