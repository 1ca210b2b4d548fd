#pragma once

#include "ui/widgets/FormDialog.h"

#include <QPointer>

class ClassesPage;
class QCheckBox;
class QComboBox;
class QLabel;

// Maps a catalogue subject to the selected class. Only what the mapping carries is asked, plus an
// optional lead teacher, which is assigned to the new class subject once the reload lists it. Both
// pickers follow the page's reads: they say while their lists are read, could not be or are empty,
// and refill when a read lands.
// A mapping the server did not confirm keeps the dialog open and says so in red; a confirmed one
// shows "Subject mapped successfully." and reloads the page.
class MapSubjectDialog final : public FormDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MapSubjectDialog)

public:
    explicit MapSubjectDialog(ClassesPage* page);

    // Empty while the catalogue is not known or is empty; the note then says which.
    QComboBox* subjectBox() const { return m_subjects; }
    QLabel* noSubjectsNote() const { return m_noSubjects; }
    // Empty while no teacher is known; else its first item, "-- Unassigned --", stands for none.
    QComboBox* teacherBox() const { return m_teachers; }
    QCheckBox* schoolWideSwitch() const { return m_schoolWide; }
    QCheckBox* bulkSwitch() const { return m_bulk; }

private:
    QCoro::Task<bool> submit();
    void fillSubjects();
    void fillTeachers();

    QPointer<ClassesPage> m_page;
    QString m_classId;
    QComboBox* m_subjects = nullptr;
    QLabel* m_noSubjects = nullptr;
    QComboBox* m_teachers = nullptr;
    QCheckBox* m_schoolWide = nullptr;
    QCheckBox* m_bulk = nullptr;
};
