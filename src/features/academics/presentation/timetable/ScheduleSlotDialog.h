#pragma once

#include "core/network/ReadState.h"
#include "features/academics/presentation/timetable/ScheduleSlotChoices.h"
#include "ui/widgets/FormDialog.h"

#include <QCoro/QCoroTask>
#include <QPointer>

class AcademicsRepository;
class TimetableReads;
class QComboBox;
class QLineEdit;

// "Schedule Class Slot": one class subject taught to a section in one period of one weekday, with an
// optional teacher and room, for an academic year and the page's term. Choosing a class reads its
// class subjects again through the page's reader (the newest answer wins); the subject picker follows
// that read and says when it failed. The teacher picker follows the page's read of the teachers: it
// says while they are read or could not be, and refills when that read lands. The slot counts as
// scheduled only when the server answers with the created entry; anything else keeps the dialog open
// with its choices.
class ScheduleSlotDialog final : public FormDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScheduleSlotDialog)

public:
    static constexpr int kWidth = 500;
    using SubjectsRead = ReadState<QList<ClassSubjectModel>>;
    using TeachersRead = ReadState<QList<TeacherEntry>>;

    // Reads the chosen class's subjects, then opens the dialog over `anchor`'s window; completes
    // with true once a slot was scheduled, false when the dialog closed otherwise (or `anchor` went
    // away first).
    static QCoro::Task<bool> run(QWidget* anchor, AcademicsRepository& repository, TimetableReads& reads,
                                 ScheduleSlotChoices choices);

    // Offers the subjects `reads` last read for the chosen class, and the teachers of `teachers`
    // (the reader's own when null).
    ScheduleSlotDialog(QWidget* anchor, AcademicsRepository& repository, TimetableReads& reads,
                       ScheduleSlotChoices choices, const TeachersRead* teachers = nullptr);

    const ScheduleSlotChoices& choices() const { return m_choices; }
    QComboBox* yearBox() const { return m_year; }
    QComboBox* dayBox() const { return m_day; }
    QComboBox* classBox() const { return m_class; }
    QComboBox* sectionBox() const { return m_section; }
    QComboBox* subjectBox() const { return m_subject; }
    QComboBox* periodBox() const { return m_period; }
    QComboBox* teacherBox() const { return m_teacher; }
    QLineEdit* roomField() const { return m_room; }
    // The chosen class's subjects.
    const SubjectsRead* subjectsRead() const;

    // The label of the teacher drop-down's first item, which assigns no teacher.
    static QString unassignedText();

signals:
    // The class subjects of a chosen class have answered and are shown.
    void classSubjectsShown();

private:
    // Reads the chosen class's subjects and offers them.
    QCoro::Task<> readSubjects();
    // Offers the subjects of the latest good read (none after a failed one), the first chosen.
    void takeSubjects();
    void buildForm();
    void fillBoxes();
    void fillSections();
    void fillSubjects();
    // Offers the teachers of the teachers' read as it stands, keeping the chosen one while listed.
    void takeTeachers();
    void fillTeachers();
    QCoro::Task<> chooseClass(int index);
    bool validate();
    QCoro::Task<bool> submit();

    AcademicsRepository& m_repository;
    QPointer<TimetableReads> m_reads;
    ScheduleSlotChoices m_choices;
    QPointer<const TeachersRead> m_teachers;
    QComboBox* m_year = nullptr;
    QComboBox* m_day = nullptr;
    QComboBox* m_class = nullptr;
    QComboBox* m_section = nullptr;
    QComboBox* m_subject = nullptr;
    QComboBox* m_period = nullptr;
    QComboBox* m_teacher = nullptr;
    QLineEdit* m_room = nullptr;
};
