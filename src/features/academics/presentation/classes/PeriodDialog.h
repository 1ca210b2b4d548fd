#pragma once

#include "ui/widgets/FormDialog.h"

#include <QPointer>

class ClassesPage;
class QCheckBox;
class QLineEdit;

// "New Bell Schedule Period". Only the name is required; times go out as typed after trimming and
// the sequence falls back to 1. A period the server did not create keeps the dialog open with what
// was typed and says so in red; a created one shows "Period added to bell schedule." and reloads the
// page.
class PeriodDialog final : public FormDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PeriodDialog)

public:
    explicit PeriodDialog(ClassesPage* page);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* startField() const { return m_start; }
    QLineEdit* endField() const { return m_end; }
    QLineEdit* sequenceField() const { return m_sequence; }
    QCheckBox* breakSwitch() const { return m_break; }

private:
    QCoro::Task<bool> submit();

    QPointer<ClassesPage> m_page;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_end = nullptr;
    QLineEdit* m_sequence = nullptr;
    QCheckBox* m_break = nullptr;
};
