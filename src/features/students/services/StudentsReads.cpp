/*
 * Keeps separate reads of three lists and of the school's classes, and starts them singly or in
 * the sets that an opening page, a tab change or a regained connection needs. Setting a filter
 * sends nothing; a list uses it when its read is next started, so set the filter first and read
 * after. When the classes go back to idle, the class chosen for students and for enrolments is
 * cleared, so that later reads do not ask for a forgotten class.
 */
#include "features/students/services/StudentsReads.h"

#include "features/students/domain/StudentClassSource.h"

namespace {
const QString kStudentDirectoryService = QStringLiteral("The student directory");
const QString kStudentClassesService = QStringLiteral("The class list");
} // namespace

StudentsReads::StudentsReads(StudentRemoteRepository* students, StudentClassSource* classes, QObject* parent)
    : PageReads(parent)
    , m_repository(students)
    , m_classSource(classes)
    , m_students(addRead<Students>())
    , m_enrollments(addRead<Enrollments>())
    , m_parents(addRead<Parents>())
    , m_classes(addRead<Classes>()) {
    connect(m_classes, &ReadStatus::changed, this, &StudentsReads::dropClassFilters);
}

ReadStatus* StudentsReads::list(List list) const {
    switch (list) {
    case List::Students:
        return m_students;
    case List::Enrollments:
        return m_enrollments;
    case List::Parents:
        return m_parents;
    }
    return m_students;
}

StudentsReads::Classes StudentsReads::heldClasses() const {
    return m_classes->valueOrEmpty();
}

// Changes of the classes read arrive here, but only a return to Idle counts: a failed read keeps
// the chosen classes. The rest of the student query and the parent search are left alone.
void StudentsReads::dropClassFilters() {
    if (m_classes->phase() != ReadStatus::Phase::Idle)
        return;
    m_studentQuery.classId.reset();
    m_enrollmentClass.reset();
}

QCoro::Task<bool> StudentsReads::readStudents() {
    // The query is captured by value, so a filter changed while this read is under way affects
    // only a later one.
    return m_students->read(
        from(m_repository, kStudentDirectoryService,
             [query = m_studentQuery](StudentRemoteRepository& repository, ReadToken read) {
                 return repository.readStudents(query, std::move(read));
             }));
}

QCoro::Task<bool> StudentsReads::readEnrollments() {
    return m_enrollments->read(
        from(m_repository, kStudentDirectoryService,
             [classId = m_enrollmentClass](StudentRemoteRepository& repository, ReadToken read) {
                 return repository.fetchEnrollments(classId, std::move(read));
             }));
}

QCoro::Task<bool> StudentsReads::readParents() {
    return m_parents->read(
        from(m_repository, kStudentDirectoryService,
             [search = m_parentSearch](StudentRemoteRepository& repository, ReadToken read) {
                 return repository.fetchParents(search, std::move(read));
             }));
}

QCoro::Task<bool> StudentsReads::readClasses() {
    return m_classes->read(
        from(m_classSource, kStudentClassesService, [](StudentClassSource& source, ReadToken read) {
            return source.fetchClasses(std::move(read));
        }));
}

QCoro::Task<bool> StudentsReads::readList(List list) {
    switch (list) {
    case List::Enrollments:
        return readEnrollments();
    case List::Parents:
        return readParents();
    case List::Students:
        break;
    }
    return readStudents();
}

void StudentsReads::readOpening(List shown) {
    // No task is awaited here, so one read does not hold up the next.
    readClasses();
    readStudents();
    if (shown != List::Students)
        readList(shown);
}

void StudentsReads::readUnlessCurrent(List list) {
    const ReadStatus* read = this->list(list);
    // A read still under way is left to finish instead of being started twice.
    if (!read->isCurrent() && !read->isReading())
        readList(list);
}

void StudentsReads::readFailed() {
    const auto failed = [this](List list) { return this->list(list)->phase() == ReadStatus::Phase::Failed; };
    // The failures are noted before any new read starts, since starting one may move its phase on
    // from Failed.
    const bool students = failed(List::Students);
    const bool enrollments = failed(List::Enrollments);
    const bool parents = failed(List::Parents);
    if (!students && !enrollments && !parents && m_classes->isCurrent())
        return;
    // If only the students failed, the classes and the students are read; if no list failed but
    // the classes are not current, the classes alone.
    readClasses();
    if (students)
        readStudents();
    if (enrollments)
        readEnrollments();
    if (parents)
        readParents();
}
