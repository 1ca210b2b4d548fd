#pragma once

#include "ui/widgets/FormDialog.h"

#include <QList>
#include <QPointer>

class ClassesPage;
class QCheckBox;
class QLineEdit;

// "Create Academic Class", or "Request New Class" for a branch administrator, whose class the
// server keeps pending until a school administrator approves it. Name and code are required; a
// sequence that is not a whole number is sent as 1. A school administrator picks the campuses from
// the school's real branches (the first one ticked to begin with); the ids go in the order they were
// ticked. Anyone else sends no campuses.
class ClassDialog final : public FormDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClassDialog)

public:
    explicit ClassDialog(ClassesPage* page);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* codeField() const { return m_code; }
    QLineEdit* sequenceField() const { return m_sequence; }
    // One box per campus, in the order the school lists them; empty when campuses are not offered.
    const QList<QCheckBox*>& campusBoxes() const { return m_campusBoxes; }

private:
    QCoro::Task<bool> submit();
    void onCampusToggled(qint64 branchId, bool ticked);

    QPointer<ClassesPage> m_page;
    bool m_schoolAdmin = false;
    bool m_branchAdmin = false;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_sequence = nullptr;
    QList<QCheckBox*> m_campusBoxes;
    QList<qint64> m_branches;
};
