#pragma once

#include "ui/widgets/FormDialog.h"

#include <QPointer>

class ClassesPage;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// "New Curriculum Subject". Name and code are required; the description is sent even when empty.
// A subject the server did not create keeps the dialog open with what was typed and says so in red;
// a created one shows "Subject created in catalog." and reloads the page.
class SubjectDialog final : public FormDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubjectDialog)

public:
    explicit SubjectDialog(ClassesPage* page);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* codeField() const { return m_code; }
    QComboBox* typeBox() const { return m_type; }
    QPlainTextEdit* descriptionField() const { return m_description; }

private:
    QCoro::Task<bool> submit();

    QPointer<ClassesPage> m_page;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_code = nullptr;
    QComboBox* m_type = nullptr;
    QPlainTextEdit* m_description = nullptr;
};
