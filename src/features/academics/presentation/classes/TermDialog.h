#pragma once

#include "ui/widgets/FormDialog.h"

#include <QPointer>

class ClassesPage;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// "New Academic Term / Semester". Name, code and sequence are required; the dates start empty and are
// left out of the request when empty; a sequence that is not a number falls back to 1. The sequence
// proposed is the next one of the chosen session, and only from a terms read that succeeded; it
// follows the session chosen and the terms read until the user types one. A term belongs to an
// academic year: the session picker follows the years' read, and without any year the dialog says so
// and cannot be saved. A term the server did not create keeps the
// dialog open with what was typed and says so in red; a created one shows "Academic term created."
// and reloads the page.
class TermDialog final : public FormDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TermDialog)

public:
    explicit TermDialog(ClassesPage* page);

    // Empty while no session is known.
    QComboBox* yearBox() const { return m_year; }
    QLabel* noYearNote() const { return m_noYear; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* codeField() const { return m_code; }
    QLineEdit* sequenceField() const { return m_sequence; }
    QLineEdit* startField() const { return m_start; }
    QLineEdit* endField() const { return m_end; }
    QCheckBox* currentSwitch() const { return m_current; }

private:
    bool isComplete() const;
    void fillYears();
    // Proposes the chosen session's next sequence, unless the user typed one.
    void proposeSequence();
    QCoro::Task<bool> submit();

    QPointer<ClassesPage> m_page;
    QComboBox* m_year = nullptr;
    QLabel* m_noYear = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_sequence = nullptr;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_end = nullptr;
    QCheckBox* m_current = nullptr;
    QString m_proposedSequence; // what proposeSequence() last wrote
};
