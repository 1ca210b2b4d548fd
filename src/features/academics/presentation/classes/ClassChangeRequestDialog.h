#pragma once

#include "features/academics/data/models/AcademicClassModel.h"
#include "ui/widgets/FormDialog.h"

#include <QPointer>

class ClassesPage;
class QLineEdit;
class QPlainTextEdit;

// "Request Changes: <class>": a branch administrator's written request to change an approved class.
// The message is required; the proposals start on the class's current values and are sent unless
// cleared (a sequence that is not a whole number is left out).
class ClassChangeRequestDialog final : public FormDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClassChangeRequestDialog)

public:
    ClassChangeRequestDialog(ClassesPage* page, const AcademicClassModel& academicClass);

    QPlainTextEdit* messageField() const { return m_message; }
    QLineEdit* proposedNameField() const { return m_name; }
    QLineEdit* proposedCodeField() const { return m_code; }
    QLineEdit* proposedSequenceField() const { return m_sequence; }

private:
    QCoro::Task<bool> submit();

    QPointer<ClassesPage> m_page;
    QString m_classId;
    QPlainTextEdit* m_message = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_sequence = nullptr;
};
