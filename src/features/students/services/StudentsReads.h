#pragma once

#include "core/network/PageReads.h"
#include "features/students/data/models/StudentRemoteModels.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "features/students/domain/StudentClassChoice.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class StudentClassSource;

// What the students page reads of the server, without widgets: the directory, the enrolments and
// the parents, each asked with the filters set for it, and the school's classes for the filters and
// forms. Only the newest answer of each read lands; a failed read keeps the rows of the last good
// one, no longer current.
class StudentsReads final : public PageReads {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StudentsReads)

public:
    using Students = QList<StudentRemoteModel>;
    using Enrollments = QList<EnrollmentRemoteModel>;
    using Parents = QList<ParentRemoteModel>;
    using Classes = QList<StudentClassChoice>;
    // The three lists, in the order of the page's tabs.
    enum class List { Students, Enrollments, Parents };

    StudentsReads(StudentRemoteRepository* students, StudentClassSource* classes, QObject* parent = nullptr);

    const ReadState<Students>* students() const { return m_students; }
    const ReadState<Enrollments>* enrollments() const { return m_enrollments; }
    const ReadState<Parents>* parents() const { return m_parents; }
    const ReadState<Classes>* classes() const { return m_classes; }
    ReadStatus* list(List list) const;
    // The classes of the last good read, kept for the filters and forms after a failed one.
    Classes heldClasses() const;

    // The filters the next read of each list is asked with. The classes chosen go when the classes
    // are forgotten.
    const StudentQuery& studentQuery() const { return m_studentQuery; }
    void setStudentQuery(StudentQuery query) { m_studentQuery = std::move(query); }
    const std::optional<QString>& enrollmentClass() const { return m_enrollmentClass; }
    void setEnrollmentClass(std::optional<QString> classId) { m_enrollmentClass = std::move(classId); }
    void setParentSearch(QString search) { m_parentSearch = std::move(search); }

    // Each reads once more; true when its answer landed.
    QCoro::Task<bool> readStudents();
    QCoro::Task<bool> readEnrollments();
    QCoro::Task<bool> readParents();
    QCoro::Task<bool> readClasses();

    // What an opened page reads: the classes, the students (the figures every tab shows come from
    // them) and the list shown, when it is another.
    void readOpening(List shown);
    // A list brought into view reads when it was never read or its last read failed.
    void readUnlessCurrent(List list);
    // The server is back: each list whose last read failed reads again, with the classes, which
    // were most likely out of reach too. Lists that were read stay as they are.
    void readFailed();

private:
    QCoro::Task<bool> readList(List list);
    // The classes were forgotten (another school): the classes chosen in the filters were the old
    // school's.
    void dropClassFilters();

    StudentRemoteRepository* m_repository;
    StudentClassSource* m_classSource;
    ReadState<Students>* m_students;
    ReadState<Enrollments>* m_enrollments;
    ReadState<Parents>* m_parents;
    ReadState<Classes>* m_classes;
    StudentQuery m_studentQuery;
    std::optional<QString> m_enrollmentClass;
    QString m_parentSearch;
};
