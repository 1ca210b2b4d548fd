/*
 * Reads what a marks sheet needs in three steps, classes, subjects and sheet, each a coroutine
 * that takes a ticket, awaits a helper from the unnamed namespace and lands its value or failure.
 * The helpers ask the server first and turn to local rows or the fixed subjects where it gave no
 * answer; another server error ends the read as a failure. The steps are chained: choosing a class
 * drops the sheet, and failed classes drop the sheet and fail the subjects. After a wait the
 * object may be gone, so each read tests its guard before it touches a member again.
 */
#include "features/examination/services/MarksSheetReads.h"

#include "core/network/DioException.h"
#include "core/network/NoAnswer.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"

#include <QPointer>

namespace {

const QString kAcademics = QStringLiteral("The academics service");
const QString kStudents = QStringLiteral("The students service");
const QString kStore = QStringLiteral("The local store");

// The failure of a read, its reason after `what` ("The classes could not be loaded. ").
ReadFailure failureOf(const QString& what, std::exception_ptr error) {
    // `what` is joined to the reason with nothing between, so a caller's text must bring its own
    // closing space.
    ReadFailure failure = ReadFailure::of(error);
    failure.reason = what + failure.reason;
    return failure;
}

// Lands `value`, or the failure after `what`, unless a newer read overtook `ticket`.
template <typename T>
bool land(ReadState<T>& state, qint64 ticket, std::optional<T> value, std::exception_ptr error,
          const QString& what) {
    // The error is tested first because `value` is dereferenced unchecked below: a caller without
    // an error must hand over a value. Both may be set, as when the students were read and the
    // stored marks then failed; the failure wins and the students are dropped.
    if (error)
        return state.fail(ticket, failureOf(what, error));
    return state.succeed(ticket, std::move(*value));
}

// The server's classes; where it gives none or is not reached, those of the school's students stored
// here (`store` may be missing: then only the server's).
QCoro::Task<MarksSheetClasses> fetchClasses(AcademicsRepository& academics, ExaminationService* store,
                                            QString tenantId, ReadToken read) {
    // The two failures are kept apart so that the server's can be reported before the store's when
    // neither source gives a class.
    MarksSheetClasses classes;
    std::exception_ptr unanswered;
    std::exception_ptr unreadable; // the students stored here
    try {
        QCoro::Task<QList<AcademicClassModel>> reading = academics.fetchClassesOrThrow({}, read);
        const QList<AcademicClassModel> models = co_await std::move(reading);
        classes.classes = MarksSheetChoices::fromServer(models);
    } catch (const DioException& error) {
        // Only a server that gave no answer lets the local students stand in; an error it did
        // answer with leaves here and fails the read.
        if (!isNoAnswer(error))
            throw;
        unanswered = std::current_exception();
    }
    // `store` is a plain pointer held across the wait above, so the token is checked before the
    // store is used.
    read.check();
    if (classes.classes.isEmpty() && store && !tenantId.isEmpty()) {
        try {
            QCoro::Task<QList<StudentsTableData>> reading = store->getLocalStudents(tenantId);
            const QList<StudentsTableData> local = co_await std::move(reading);
            classes.classes = MarksSheetChoices::fromLocalStudents(local);
        } catch (const std::exception&) {
            // Kept rather than thrown, so that a missing answer from the server, the first cause,
            // is the one rethrown below.
            unreadable = std::current_exception();
        }
    }
    // No class read anywhere is "no classes" only when every source was read.
    if (classes.classes.isEmpty() && (unanswered || unreadable))
        std::rethrow_exception(unanswered ? unanswered : unreadable);
    // Offline means the server was not reached, not that local classes are shown: if it answers
    // with an empty list and the local students give two classes, this stays false.
    classes.offline = static_cast<bool>(unanswered);
    co_return classes;
}

QCoro::Task<MarksSheetSubjects> fetchSubjects(AcademicsRepository& academics,
                                              std::optional<SheetClassChoice> chosen, ReadToken read) {
    MarksSheetSubjects subjects;
    // A choice without a server id sends no request and leaves `offline` false, although the fixed
    // subjects then stand in.
    if (chosen && !chosen->id.isEmpty()) {
        try {
            QCoro::Task<QList<ClassSubjectModel>> reading =
                academics.fetchClassSubjectsOrThrow(chosen->id, std::nullopt, read);
            const QList<ClassSubjectModel> mapped = co_await std::move(reading);
            for (const ClassSubjectModel& subject : mapped) {
                const QString name = subject.subjectName.trimmed();
                // Inactive, blank and repeated subjects are skipped and the server's order is
                // kept. The comparison is case-sensitive after trimming: " Maths " and "Maths"
                // become one entry, "Maths" and "maths" stay two.
                if (subject.isActive && !name.isEmpty() && !subjects.subjects.contains(name))
                    subjects.subjects.append(name);
            }
        } catch (const DioException& error) {
            if (!isNoAnswer(error))
                throw;
            // No rethrow here: the flag alone brings in the fixed subjects below.
            subjects.offline = true;
        }
    }
    // The usual subjects stand in only where the server could not be asked: a class it answered for
    // with no subject mapped has none.
    if (subjects.subjects.isEmpty() && (subjects.offline || !chosen || chosen->id.isEmpty()))
        subjects.subjects = MarksSheetChoices::fixedSubjects();
    co_return subjects;
}

// The students of the chosen class and section, from the server or, where the class has no server id
// or the server is not reached, from the school's local rows (none without `store`); without a chosen
// class, none.
QCoro::Task<MarksSheetRead> fetchStudents(StudentRemoteRepository& remote, ExaminationService* store,
                                          MarksSheetQuery query, ReadToken token) {
    // The query travels with the answer, so that readSheet() can tell later whether the sheet it
    // holds is the one asked for again.
    MarksSheetRead read{query, {}, {}, false};
    if (!query.chosenClass)
        co_return read;
    // This refers into `query`, which the coroutine holds by value, so it stays valid across the
    // waits below.
    const SheetClassChoice& chosen = *query.chosenClass;
    std::exception_ptr unanswered;
    if (!chosen.id.isEmpty()) {
        StudentQuery students;
        students.classId = chosen.id;
        if (query.section)
            students.sectionId = query.section->id;
        try {
            QCoro::Task<QList<StudentRemoteModel>> reading = remote.readStudents(students, token);
            read.students = co_await std::move(reading);
            // The server's list is final even when empty; unlike the classes, an empty answer does
            // not lead on to the local rows.
            co_return read;
        } catch (const DioException& error) {
            if (!isNoAnswer(error))
                throw;
            unanswered = std::current_exception();
        }
    }
    token.check();
    if (store && !query.sheet.tenantId.isEmpty()) {
        QCoro::Task<QList<StudentsTableData>> reading = store->getLocalStudents(query.sheet.tenantId);
        const QList<StudentsTableData> rows = co_await std::move(reading);
        for (const StudentsTableData& row : rows) {
            // Local rows are matched by class name, not by id: " grade 5 " in a row matches a
            // chosen "Grade 5".
            if (row.className.trimmed().compare(chosen.name, Qt::CaseInsensitive) != 0)
                continue;
            if (query.section && !query.section->matches(row.sectionName))
                continue;
            StudentRemoteModel student = StudentRemoteModel::fromLocalRow(row);
            student.id = studentIdOf(row);
            read.students.append(std::move(student));
        }
    }
    // An empty list after an unreached server would look like a class without students, so the
    // server's failure is reported instead. For a class without a server id nothing was asked, and
    // an empty list is a valid answer. A store error is not caught here and fails the read
    // directly.
    if (unanswered && read.students.isEmpty())
        std::rethrow_exception(unanswered);
    read.offline = static_cast<bool>(unanswered);
    co_return read;
}

QCoro::Task<QList<ExamMarksTableData>> fetchStored(ExaminationService& store, ExamMarksSheet sheet) {
    // Without a school the store is not asked and the sheet has no stored marks, which is not a
    // failure.
    if (sheet.tenantId.isEmpty())
        co_return QList<ExamMarksTableData>();
    QCoro::Task<QList<ExamMarksTableData>> reading =
        store.getMarksForSchedule(sheet.tenantId, sheet.examScheduleId);
    co_return co_await std::move(reading);
}

QString studentsWhat(const MarksSheetQuery& query) {
    // A class "Grade 5" with a section labelled "A" gives "The students of Grade 5 A could not be
    // loaded. ".
    QString sheet = query.chosenClass ? query.chosenClass->name : QString();
    if (query.section)
        sheet += QLatin1Char(' ') + query.section->label();
    return QStringLiteral("The students of %1 could not be loaded. ").arg(sheet);
}

} // namespace

// The service pointers are kept, not owned. The read states come from the base's addRead(), and
// the methods here use them without a null test.
MarksSheetReads::MarksSheetReads(ExaminationService* store, AcademicsRepository* academics,
                                 StudentRemoteRepository* students, QObject* parent)
    : PageReads(parent)
    , m_store(store)
    , m_academics(academics)
    , m_students(students)
    , m_classes(addRead<MarksSheetClasses>())
    , m_subjects(addRead<MarksSheetSubjects>())
    , m_sheet(addRead<MarksSheetRead>()) {}

QCoro::Task<bool> MarksSheetReads::readClasses(QString tenantId) {
    // The coroutine can resume after this object was deleted; the guard is then null, while `this`
    // would dangle.
    QPointer<MarksSheetReads> self(this);
    // The ticket is taken before the wait: if a second call begins meanwhile, the first call's
    // answer no longer lands and that call returns false.
    const qint64 ticket = m_classes->begin();
    std::optional<MarksSheetClasses> value;
    std::exception_ptr error;
    // The lambda captures copies of the store pointer and the school's id instead of `this`, so it
    // needs no member once it runs.
    const auto fetch = from(m_academics, kAcademics,
                            [store = m_store, tenantId](AcademicsRepository& academics, ReadToken read) {
                                return fetchClasses(academics, store, tenantId, std::move(read));
                            });
    try {
        QCoro::Task<MarksSheetClasses> reading = fetch(m_classes->readToken());
        value = co_await std::move(reading);
    } catch (...) {
        // The error is carried out of the handler and dealt with below, where success and failure
        // share the guard test and the landing.
        error = std::current_exception();
    }
    if (!self)
        co_return false;
    const bool landed = land(*m_classes, ticket, std::move(value), error,
                             QStringLiteral("The classes could not be loaded. "));
    // Without classes no subject can be read: their picker says why rather than standing empty.
    if (landed && !m_classes->hasValue()) {
        // A failure lands as well as a value, hence the test for a value above. Forgetting both
        // states also overtakes reads of them still under way.
        m_subjects->forget();
        m_sheet->forget();
        // A copy, so that the classes keep their own reason while the subjects get the one set
        // below.
        ReadFailure failure = *m_classes->failure();
        failure.reason = QStringLiteral("The subjects are not known: the classes could not be loaded.");
        m_subjects->fail(m_subjects->begin(), std::move(failure));
    }
    co_return landed;
}

QCoro::Task<bool> MarksSheetReads::readSubjects(std::optional<SheetClassChoice> chosen) {
    QPointer<MarksSheetReads> self(this);
    // Another class's subjects and sheet are not this one's.
    m_subjects->forget();
    // This also overtakes a sheet read still under way, so the former class's students cannot land
    // after the change.
    m_sheet->forget();
    // The read begins after the forget(), which would otherwise overtake this ticket too.
    const qint64 ticket = m_subjects->begin();
    std::optional<MarksSheetSubjects> value;
    std::exception_ptr error;
    const auto fetch =
        from(m_academics, kAcademics, [chosen](AcademicsRepository& academics, ReadToken read) {
            return fetchSubjects(academics, chosen, std::move(read));
        });
    try {
        QCoro::Task<MarksSheetSubjects> reading = fetch(m_subjects->readToken());
        value = co_await std::move(reading);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return false;
    const QString what =
        QStringLiteral("The subjects of %1 could not be loaded. ").arg(chosen ? chosen->name : QString());
    co_return land(*m_subjects, ticket, std::move(value), error, what);
}

QCoro::Task<bool> MarksSheetReads::readSheet(MarksSheetQuery query) {
    QPointer<MarksSheetReads> self(this);
    // The whole query is compared, the schedule's texts included, so a change in any of them drops
    // the shown sheet; an equal query keeps it on view while it is read again.
    if (!m_sheet->value() || !(m_sheet->value()->query == query))
        m_sheet->forget();
    const qint64 ticket = m_sheet->begin();
    // One token serves both reads below, so giving up this read covers the students and the marks
    // alike.
    const ReadToken read = m_sheet->readToken();
    std::optional<MarksSheetRead> value;
    std::exception_ptr error;
    // Not const: it names the step under way, and is changed before the marks are read so that a
    // failure there does not blame the students.
    QString what = studentsWhat(query);
    const auto fetchListed = from(m_students, kStudents,
                                  [store = m_store, query](StudentRemoteRepository& remote, ReadToken token) {
                                      return fetchStudents(remote, store, query, std::move(token));
                                  });
    const auto fetchMarks =
        from(m_store, kStore, [sheet = query.sheet](ExaminationService& store, const ReadToken&) {
            return fetchStored(store, sheet);
        });
    try {
        QCoro::Task<MarksSheetRead> students = fetchListed(read);
        value = co_await std::move(students);
        // The store is asked only while this read is wanted: a page closed meanwhile may have taken
        // the services with it.
        if (!self || read.isGivenUp())
            co_return false;
        // Without the stored marks no line can be shown: a save would put empty marks over them.
        what = QStringLiteral("Could not read the stored marks: ");
        QCoro::Task<QList<ExamMarksTableData>> stored = fetchMarks(read);
        // If this throws, `value` already holds the students; land() looks at the error first, so
        // no sheet without its marks gets through.
        value->stored = co_await std::move(stored);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return false;
    co_return land(*m_sheet, ticket, std::move(value), error, what);
}

bool MarksSheetReads::isOffline() const {
    return (m_classes->isKnown() && m_classes->value()->offline) ||
           (m_subjects->isKnown() && m_subjects->value()->offline) ||
           (m_sheet->isKnown() && m_sheet->value()->offline);
}
