#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/services/AcademicStudentClassSource.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "features/students/services/StudentsReads.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"

#include <QTest>

namespace {
using backend_path::kStudents;
const QString& kEnrollments = backend_path::kStudentsEnrollments;
using backend_path::kParents;
const QString& kClasses = backend_path::kAcademicsClasses;

const QByteArray kStudentRows = R"([
    {"id":301,"first_name":"Amna","last_name":"Khan","admission_number":"A-1","status":"active"},
    {"id":302,"first_name":"Bilal","last_name":"Raza","admission_number":"A-2","status":"Suspended"}])";

// The students page's reader over the fake backend, with the classes read as the application wires
// them.
struct Reads : BackendClient {
    StudentRemoteRepository students{client};
    AcademicsRepository academics{client};
    AcademicStudentClassSource classes{academics};
    StudentsReads reads{&students, &classes};

    Reads() {
        backend.on("GET", kClasses, FakeResponse::json(200, R"([{"id":11,"name":"Grade 10"},
                       {"id":12,"name":"Grade 9","approval_status":"PENDING"}])"));
        backend.on("GET", kStudents, FakeResponse::json(200, kStudentRows));
        backend.on("GET", kEnrollments,
                   FakeResponse::json(200, R"([{"student":15,"student_name":"Sara","class_name":"Grade 10",
                       "roll_number":"12","enrollment_date":"2024-04-01","status":"active"}])"));
        backend.on("GET", kParents, FakeResponse::json(200, R"([{"id":401,"full_name":"Ali Khan"}])"));
    }

    int reads_(const QString& path) const { return backend.count("GET", path); }
    bool settled() const {
        for (const ReadStatus* read : reads.all()) {
            if (read->isReading())
                return false;
        }
        return true;
    }
};
} // namespace

class StudentsReadsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each list is asked with the filters set for it and lands as the server
    // gave it; the classes keep the ones still waiting for approval, marked so.
    void eachListLandsAskedWithItsFilters() {
        Reads f;
        f.reads.setStudentQuery(
            {QStringLiteral("  amna "), QStringLiteral("11"), std::nullopt, QStringLiteral("ACTIVE")});
        f.reads.setEnrollmentClass(QStringLiteral("11"));
        f.reads.setParentSearch(QStringLiteral(" khan  "));
        QVERIFY(awaitTask(f.reads.readStudents()));
        QVERIFY(awaitTask(f.reads.readEnrollments()));
        QVERIFY(awaitTask(f.reads.readParents()));
        QVERIFY(awaitTask(f.reads.readClasses()));
        for (const ReadStatus* read : f.reads.all())
            QVERIFY(read->isCurrent());

        QCOMPARE(f.backend.requestsTo("GET", kStudents).last().query,
                 (QList<QPair<QString, QString>>{
                     {"search", "amna"}, {"academic_class", "11"}, {"status", "ACTIVE"}}));
        QCOMPARE(f.backend.requestsTo("GET", kEnrollments).last().queryValue("academic_class"),
                 QStringLiteral("11"));
        QCOMPARE(f.backend.requestsTo("GET", kParents).last().queryValue("search"), QStringLiteral("khan"));
        QCOMPARE(knownCount(*f.reads.students()), std::optional<int>(2));
        QCOMPARE(f.reads.students()->value()->at(1).id, QStringLiteral("302"));
        QCOMPARE(f.reads.enrollments()->value()->first().fullName, QStringLiteral("Sara"));
        QCOMPARE(f.reads.parents()->value()->first().fullName, QStringLiteral("Ali Khan"));
        QCOMPARE(f.reads.heldClasses(),
                 (QList<StudentClassChoice>{{"11", "Grade 10", true}, {"12", "Grade 9", false}}));
    }

    // An opened page reads the classes, the students and the list of the tab shown, no other; a
    // list brought into view reads only when it is not current.
    void anOpenedPageReadsWhatItShows_data() {
        QTest::addColumn<int>("shown");
        QTest::addColumn<QList<int>>("counts"); // students, enrolments, parents, classes
        QTest::newRow("directory") << int(StudentsReads::List::Students) << QList<int>{1, 0, 0, 1};
        QTest::newRow("enrolments") << int(StudentsReads::List::Enrollments) << QList<int>{1, 1, 0, 1};
        QTest::newRow("parents") << int(StudentsReads::List::Parents) << QList<int>{1, 0, 1, 1};
    }
    void anOpenedPageReadsWhatItShows() {
        QFETCH(int, shown);
        QFETCH(QList<int>, counts);
        Reads f;
        const auto list = static_cast<StudentsReads::List>(shown);
        f.reads.readOpening(list);
        QTRY_VERIFY(f.settled());
        QCOMPARE(
            (QList<int>{f.reads_(kStudents), f.reads_(kEnrollments), f.reads_(kParents), f.reads_(kClasses)}),
            counts);
        f.reads.readUnlessCurrent(list);
        f.reads.readUnlessCurrent(StudentsReads::List::Students);
        QCOMPARE(f.reads_(kStudents), 1);
        QVERIFY(f.settled());
    }

    // A failed read keeps the rows of the good read before it, not current and uncounted; once the
    // server is back only the failed lists read again, with the classes.
    void aFailedReadKeepsItsRowsAndReadsAgainWhenTheServerIsBack() {
        Reads f;
        QVERIFY(awaitTask(f.reads.readStudents()));
        QVERIFY(awaitTask(f.reads.readParents()));
        QVERIFY(awaitTask(f.reads.readClasses()));
        f.reads.readFailed(); // nothing failed: nothing is read
        QVERIFY(f.settled());
        QCOMPARE(f.reads_(kStudents), 1);

        f.backend.on("GET", kStudents, FakeResponse::json(500, R"({"detail":"Internal server error"})"));
        QVERIFY(awaitTask(f.reads.readStudents()));
        const ReadState<StudentsReads::Students>& students = *f.reads.students();
        QCOMPARE(students.phase(), ReadStatus::Phase::Failed);
        QVERIFY(!students.failureReason().isEmpty());
        QCOMPARE(students.value()->size(), 2);
        QCOMPARE(knownCount(students), std::nullopt);

        f.backend.on("GET", kStudents, FakeResponse::json(200, R"([{"id":309,"first_name":"Hina"}])"));
        f.reads.readFailed();
        QTRY_VERIFY(f.settled());
        QVERIFY(students.isCurrent());
        QCOMPARE(knownCount(students), std::optional<int>(1));
        QCOMPARE(f.reads_(kStudents), 3);
        QCOMPARE(f.reads_(kClasses), 2);
        QCOMPARE(f.reads_(kParents), 1);
        QCOMPARE(f.reads_(kEnrollments), 0);
    }

    // Without its repositories every read fails, saying what is missing: never a list without
    // entries, nor a read left idle.
    void aMissingRepositoryFailsTheRead() {
        StudentsReads reads(nullptr, nullptr);
        QVERIFY(awaitTask(reads.readStudents()));
        QVERIFY(awaitTask(reads.readEnrollments()));
        QVERIFY(awaitTask(reads.readParents()));
        QVERIFY(awaitTask(reads.readClasses()));
        for (const ReadStatus* read : {static_cast<const ReadStatus*>(reads.students()),
                                       static_cast<const ReadStatus*>(reads.enrollments()),
                                       static_cast<const ReadStatus*>(reads.parents())}) {
            QCOMPARE(read->phase(), ReadStatus::Phase::Failed);
            QCOMPARE(read->failureReason(),
                     QStringLiteral("The student directory is not available on this computer."));
        }
        QCOMPARE(reads.classes()->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(reads.classes()->failureReason(),
                 QStringLiteral("The class list is not available on this computer."));
        QVERIFY(reads.heldClasses().isEmpty());
    }

    // An answer asked for under the old school never lands once the reads are forgotten, and the
    // classes chosen in the filters go with the old school's classes.
    void anOldSchoolsAnswerIsDropped() {
        Reads f;
        f.reads.setStudentQuery(
            {QStringLiteral("amna"), QStringLiteral("11"), std::nullopt, QStringLiteral("ACTIVE")});
        f.reads.setEnrollmentClass(QStringLiteral("11"));
        QVERIFY(awaitTask(f.reads.readClasses()));
        const int gate =
            f.backend.hold([](const RecordedRequest& request) { return request.path == kStudents; });
        QCoro::Task<bool> reading = f.reads.readStudents();
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);
        f.reads.forgetAll();
        f.backend.release(gate);
        QVERIFY(!awaitTask(std::move(reading)));
        for (const ReadStatus* read : f.reads.all()) {
            QCOMPARE(read->phase(), ReadStatus::Phase::Idle);
            QVERIFY(!read->hasValue());
        }
        QCOMPARE(f.reads.studentQuery().classId, std::nullopt);
        QCOMPARE(f.reads.studentQuery().status, std::optional<QString>(QStringLiteral("ACTIVE")));
        QCOMPARE(f.reads.studentQuery().search, std::optional<QString>(QStringLiteral("amna")));
        QCOMPARE(f.reads.enrollmentClass(), std::nullopt);
    }
};

QTEST_MAIN(StudentsReadsTest)
#include "tst_StudentsReads.moc"
