#include "core/storage/database/DatabaseConnection.h"
#include "core/storage/database/PullWatermarks.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/attendance/data/repositories/AttendanceLocalRepository.h"
#include "features/attendance/data/repositories/AttendanceRemoteRepository.h"
#include "features/attendance/services/AttendanceRegisterReads.h"
#include "features/students/data/repositories/StudentLocalRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/AnswersTaken.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"
#include "support/LaterRequest.h"
#include "support/StoreRows.h"
#include "support/TestStore.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <nlohmann/json.hpp>
#include <optional>

using Json = nlohmann::ordered_json;

Q_DECLARE_METATYPE(FakeResponse)

namespace {
using backend_path::kStudents;
const QString& kMarks = backend_path::kAttendanceStudents;
const QString& kClasses = backend_path::kAcademicsClasses;
const QString kSchool = QStringLiteral("t-42");
const QDateTime kDay(QDate(2026, 3, 16), QTime(8, 0));

// Students of Grade 10 - A as a server sends them: numeric ids 101.., admission numbers.
QByteArray studentsOf(int count, int firstId = 101) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"id", firstId + i},
                        {"admission_number", "ADM-" + std::to_string(firstId + i)},
                        {"full_name", "Student " + std::to_string(firstId + i)},
                        {"current_class", "Grade 10"},
                        {"section_name", "A"}});
    return QByteArray::fromStdString(list.dump());
}

RegisterSelection grade10A(const QDateTime& day = kDay) {
    return {
        kSchool, QStringLiteral("7"), QStringLiteral("Grade 10"), QStringLiteral("71"), QStringLiteral("A"),
        day};
}

QString statuses(const RegisterRead& read) {
    QString letters;
    for (const AttendanceRowModel& row : read.lines)
        letters += row.status.isEmpty() ? QLatin1Char('-') : row.status.at(0);
    return letters;
}

// The server's repositories over a fake backend, and optionally this computer's store.
struct ReadsFixture : BackendClient {
    TestKeyStore keys;
    std::unique_ptr<AppDatabase> database;
    AcademicsRepository academics{client};
    StudentRemoteRepository students{client};
    AttendanceRemoteRepository marks{client};
    std::unique_ptr<StudentLocalRepository> storedStudents;
    std::unique_ptr<AttendanceLocalRepository> storedMarks;
    std::unique_ptr<AttendanceRegisterReads> reads = readsOver(repositories());

    RegisterRepositories repositories() {
        return {&academics, &students, &marks, storedStudents.get(), storedMarks.get()};
    }
    static std::unique_ptr<AttendanceRegisterReads> readsOver(RegisterRepositories repositories) {
        return std::make_unique<AttendanceRegisterReads>(repositories);
    }

    // The store, and reads that let it stand in.
    AppDatabase& withStore() {
        database = makeTestDatabase(keys, dir.path());
        storedStudents = std::make_unique<StudentLocalRepository>(*database);
        storedMarks = std::make_unique<AttendanceLocalRepository>(*database);
        reads = readsOver(repositories());
        return *database;
    }

    // A stored student of `school` in Grade 10 - A.
    void storeStudent(const QString& localId, qint64 remoteId, const QString& school) {
        StudentsTableCompanion student = sampleStudent(localId, remoteId);
        student.tenantId = school;
        student.className = QStringLiteral("Grade 10");
        student.sectionName = QStringLiteral("A");
        awaitTask(database->insert(student));
    }

    bool read(const RegisterSelection& selection = grade10A()) {
        return awaitTask(reads->readRegister(selection));
    }
};
} // namespace

class AttendanceRegisterReadsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The school's classes fill the pickers; with none on the server, or with its read failing, the
    // usual class names stand in, and the failure is named for what happened.
    void theClassChoices_data() {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("failure"); // -1: none, else a ReadFailureKind
        const QStringList usual{"Grade 10", "Grade 9", "Grade 8"};
        QTest::newRow("the school's") << FakeResponse::json(200, R"([{"id":7,"name":"Grade 10","sections":[
                                                    {"id":71,"name":"A"}]},{"id":8,"name":"Grade 11"}])")
                                      << QStringList{"Grade 10", "Grade 11"} << -1;
        QTest::newRow("none on the server") << FakeResponse::json(200, "[]") << usual << -1;
        QTest::newRow("answered 500")
            << FakeResponse::json(500, R"({"detail":"down"})") << usual << int(ReadFailureKind::ErrorAnswer);
        QTest::newRow("unreadable") << FakeResponse::json(200, "<html>classes</html>") << usual
                                    << int(ReadFailureKind::Unreadable);
    }
    void theClassChoices() {
        QFETCH(FakeResponse, answer);
        QFETCH(QStringList, names);
        QFETCH(int, failure);
        ReadsFixture f;
        f.backend.on("GET", kClasses, answer);
        QVERIFY(f.reads->choices().isEmpty()); // nothing offered before the school's classes are read
        QVERIFY(awaitTask(f.reads->readClasses()));
        QStringList offered;
        for (const RegisterClassChoice& choice : f.reads->choices())
            offered << choice.name;
        QCOMPARE(offered, names);
        QCOMPARE(f.reads->classes()->failure().has_value(), failure >= 0);
        if (failure >= 0)
            QCOMPARE(int(f.reads->classes()->failure()->kind), failure);
        // The usual names are told as such: unread classes, or none on the server.
        QCOMPARE(f.reads->classesUnread(), failure >= 0);
        QCOMPARE(f.reads->standInNotice().startsWith(failure >= 0 ? "The school's classes could not be read"
                                                                  : "The school has no classes"),
                 names.constFirst() == QLatin1String("Grade 10") && names.size() == 3);
        if (failure < 0 && names.constFirst() == QLatin1String("Grade 10") && names.size() == 2)
            QCOMPARE(f.reads->choices().constFirst().sections,
                     (QList<QPair<QString, QString>>{{QStringLiteral("71"), QStringLiteral("A")}}));
    }

    // A class of two pages: the first page's lines land while the second is held, unknown as a whole;
    // the register is whole once every page and the day's marks are in.
    void theRegisterLandsPageByPage() {
        ReadsFixture f;
        f.backend.on("GET", kMarks, FakeResponse::json(200, R"([{"student":103,"status":"ABSENT"}])"));
        const QString second = f.backend.url(kStudents) + "?page=2";
        f.backend.on("GET", kStudents, [second](const RecordedRequest& request) {
            const Json all = Json::parse(studentsOf(3).toStdString());
            if (request.queryValue("page") == "2")
                return FakeResponse::json(
                    200, QByteArray::fromStdString(
                             Json{{"results", Json::array({all[2]})}, {"next", nullptr}}.dump()));
            return FakeResponse::json(
                200,
                QByteArray::fromStdString(
                    Json{{"results", Json::array({all[0], all[1]})}, {"next", second.toStdString()}}.dump()));
        });
        const int held =
            f.backend.hold([](const RecordedRequest& request) { return request.queryValue("page") == "2"; });
        QCoro::Task<bool> reading = f.reads->readRegister(grade10A());
        QTRY_COMPARE(f.backend.waitingAt(held), 1);
        QTRY_VERIFY(f.reads->lines()->value());
        QCOMPARE(f.reads->lines()->value()->lines.size(), 2);
        QVERIFY(!f.reads->lines()->value()->whole);
        QVERIFY(!f.reads->isWhole());
        QVERIFY(f.reads->lines()->isReading());

        f.backend.release(held);
        QVERIFY(awaitTask(std::move(reading)));
        QVERIFY(f.reads->isWhole());
        QCOMPARE(statuses(*f.reads->lines()->value()), QStringLiteral("--a"));
        QCOMPARE(f.backend.count("GET", kMarks), 1);
    }

    // A student the taken day holds no record of is not marked, and never counted as present; on a
    // day not taken every student starts as present.
    void aStudentWithoutARecordOfATakenDayIsNotMarked_data() {
        QTest::addColumn<QByteArray>("marks");
        QTest::addColumn<QString>("shown");
        QTest::newRow("taken, one without a record")
            << QByteArray(R"([{"student":101,"status":"PRESENT"},{"student":103,"status":"LATE"}])") << "p-l";
        QTest::newRow("not taken") << QByteArray("[]") << "ppp";
        QTest::newRow("only other classes' marks")
            << QByteArray(R"([{"student":900,"status":"ABSENT"}])") << "ppp";
    }
    void aStudentWithoutARecordOfATakenDayIsNotMarked() {
        QFETCH(QByteArray, marks);
        QFETCH(QString, shown);
        ReadsFixture f;
        f.backend.on("GET", kStudents, FakeResponse::json(200, studentsOf(3)));
        f.backend.on("GET", kMarks, FakeResponse::json(200, marks));
        QVERIFY(f.read());
        const QList<AttendanceRowModel>& lines = f.reads->lines()->value()->lines;
        QCOMPARE(statuses(*f.reads->lines()->value()), shown);
        // What a save would send: never a mark the day has no record of.
        QCOMPARE(AttendanceBulk::markedLines(lines).size(), 3 - shown.count(QLatin1Char('-')));
    }

    // A failed read is named for what happened and keeps nothing of a register it did not read whole.
    void aFailedReadIsNamedForWhatHappened_data() {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<int>("kind");
        QTest::newRow("students answer 500") << kStudents << FakeResponse::json(500, R"({"detail":"down"})")
                                             << int(ReadFailureKind::ErrorAnswer);
        QTest::newRow("marks answer 500")
            << kMarks << FakeResponse::json(500, R"({"detail":"down"})") << int(ReadFailureKind::ErrorAnswer);
        QTest::newRow("students without a list")
            << kStudents << FakeResponse::json(200, "<html>ok</html>") << int(ReadFailureKind::Unreadable);
        QTest::newRow("marks without a list")
            << kMarks << FakeResponse::json(200, R"({"results":7})") << int(ReadFailureKind::Unreadable);
    }
    void aFailedReadIsNamedForWhatHappened() {
        QFETCH(QString, failing);
        QFETCH(FakeResponse, answer);
        QFETCH(int, kind);
        ReadsFixture f;
        f.backend.on("GET", kStudents, FakeResponse::json(200, studentsOf(2)));
        f.backend.on("GET", kMarks, FakeResponse::json(200, "[]"));
        f.backend.on("GET", failing, answer);
        QVERIFY(f.read());
        const ReadState<RegisterRead>* lines = f.reads->lines();
        QCOMPARE(lines->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(int(lines->failure()->kind), kind);
        QVERIFY(!lines->failureReason().isEmpty());
        QVERIFY(!lines->hasValue());
        QVERIFY(!f.reads->isWhole());
    }

    // Read again, the same register keeps its lines while it is read and, when that read fails, under
    // the failure; another register's read forgets them at once.
    void aReadAgainKeepsTheLinesAnotherForgetsThem() {
        ReadsFixture f;
        f.backend.on("GET", kStudents, FakeResponse::json(200, studentsOf(2)));
        f.backend.on("GET", kMarks, FakeResponse::json(200, "[]"));
        QVERIFY(f.read());
        f.backend.on("GET", kMarks, FakeResponse::json(500, R"({"detail":"down"})"));
        QVERIFY(f.read());
        QCOMPARE(f.reads->lines()->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(f.reads->lines()->value()->lines.size(), 2);
        QVERIFY(!f.reads->lines()->isKnown());

        QSignalSpy changes(f.reads->lines(), &ReadStatus::changed);
        QCoro::Task<bool> other = f.reads->readRegister(grade10A(kDay.addDays(1)));
        QVERIFY(!changes.isEmpty());
        QVERIFY(!f.reads->lines()->hasValue());
        awaitTask(std::move(other));
    }

    // A newer read gives the older one up: the older request ends at once, and the older read does
    // not land over the newer one whenever its answer comes.
    void aSupersededReadIsDropped() {
        ReadsFixture f;
        f.backend.on("GET", kMarks, FakeResponse::json(200, "[]"));
        f.backend.on("GET", kStudents, [](const RecordedRequest& request) {
            return FakeResponse::json(200, request.queryValue("section") == "72" ? studentsOf(1, 500)
                                                                                 : studentsOf(2));
        });
        const int held = f.backend.hold(
            [](const RecordedRequest& request) { return request.queryValue("section") == "71"; });
        QCoro::Task<bool> older = f.reads->readRegister(grade10A());
        QTRY_COMPARE(f.backend.waitingAt(held), 1);
        RegisterSelection sectionB = grade10A();
        sectionB.sectionId = QStringLiteral("72");
        sectionB.section = QStringLiteral("A"); // the same name, another section: the selection differs
        const AnswersTaken answers(f.client);
        QVERIFY(f.read(sectionB));
        QCOMPARE(answers.to(kStudents, QStringLiteral("section"), QStringLiteral("71")), 1);
        f.backend.release(held);
        QVERIFY(!awaitTask(std::move(older)));
        QVERIFY(f.reads->lines()->value()->selection == sectionB);
        QCOMPARE(f.reads->lines()->value()->lines.constFirst().student, QStringLiteral("500"));
    }

    // A register read of the old school that fails after a school switch lands nothing: not while the
    // new school's register waits to be chosen, and not over its read once that runs. The old read has
    // landed its first page in part and is held at its second.
    void aReadOfTheOldSchoolFailingAfterASwitchLandsNothing_data() {
        QTest::addColumn<bool>("newSchoolReads");
        QTest::newRow("nothing read yet") << false;
        QTest::newRow("the new school's register is read") << true;
    }
    void aReadOfTheOldSchoolFailingAfterASwitchLandsNothing() {
        QFETCH(bool, newSchoolReads);
        ReadsFixture f;
        f.backend.on("GET", kMarks, FakeResponse::json(200, "[]"));
        const QString second = f.backend.url(kStudents) + "?page=2";
        f.backend.on("GET", kStudents, [second](const RecordedRequest& request) {
            if (request.queryValue("page") == "2")
                return FakeResponse::json(500, R"({"detail":"down"})");
            return FakeResponse::json(200, QByteArray::fromStdString(Json{
                                               {"results", Json::parse(studentsOf(2).toStdString())},
                                               {"next",
                                                second.toStdString()}}.dump()));
        });
        const int oldPage =
            f.backend.hold([](const RecordedRequest& request) { return request.queryValue("page") == "2"; });
        QCoro::Task<bool> oldRead = f.reads->readRegister(grade10A());
        QTRY_COMPARE(f.backend.waitingAt(oldPage), 1);
        QTRY_VERIFY(f.reads->lines()->hasValue());

        f.reads->forgetAll(); // the school switch
        std::optional<QCoro::Task<bool>> newRead;
        int newSchoolsPage = 0;
        if (newSchoolReads) {
            newSchoolsPage = f.backend.hold(
                [](const RecordedRequest& request) { return request.queryValue("section") == "81"; });
            RegisterSelection otherSchool{QStringLiteral("t-77"),    QStringLiteral("8"),
                                          QStringLiteral("Grade 9"), QStringLiteral("81"),
                                          QStringLiteral("B"),       kDay};
            newRead = f.reads->readRegister(otherSchool);
            QTRY_COMPARE(f.backend.waitingAt(newSchoolsPage), 1);
        }
        f.backend.release(oldPage);
        QVERIFY(!awaitTask(std::move(oldRead)));
        const ReadState<RegisterRead>* lines = f.reads->lines();
        QCOMPARE(lines->phase(), newSchoolReads ? ReadStatus::Phase::Reading : ReadStatus::Phase::Idle);
        QVERIFY(!lines->failure());
        QVERIFY(!lines->hasValue());
        if (newRead) {
            f.backend.release(newSchoolsPage);
            awaitTask(std::move(*newRead));
        }
    }

    // Unreached, the school's stored students and the day's stored marks stand in; a class the store
    // holds nobody of is not known to be empty: the read fails as not reached and says so.
    // The stored students are the whole class only once a pull of all the school's students has read
    // to its end here: another school's whole pull vouches for nothing.
    void withoutAnAnswerTheStoreStandsIn_data() {
        QTest::addColumn<QStringList>("storedSchools");
        QTest::addColumn<QString>("pulledWhole"); // the school whose students a pull read to the end
        QTest::addColumn<int>("lines");           // -1: the read fails
        QTest::newRow("this school's students stored") << QStringList{kSchool, kSchool} << kSchool << 2;
        QTest::newRow("this school's students stored, no whole pull")
            << QStringList{kSchool, kSchool} << QString() << 2;
        QTest::newRow("this school's students stored, another school's whole pull")
            << QStringList{kSchool, kSchool} << QStringLiteral("t-77") << 2;
        QTest::newRow("nothing stored") << QStringList{} << kSchool << -1;
        QTest::newRow("only another school's students")
            << QStringList{QStringLiteral("t-77")} << kSchool << -1;
    }
    void withoutAnAnswerTheStoreStandsIn() {
        QFETCH(QStringList, storedSchools);
        QFETCH(QString, pulledWhole);
        QFETCH(int, lines);
        ReadsFixture f;
        AppDatabase& store = f.withStore();
        if (!pulledWhole.isEmpty())
            awaitTask(store.transaction([pulledWhole](DatabaseSession& session) {
                PullWatermarks::advance(session.connection(), pulledWhole, QStringLiteral("students_table"),
                                        std::nullopt);
            }));
        for (int i = 0; i < storedSchools.size(); ++i)
            f.storeStudent(QStringLiteral("L%1").arg(i), 101 + i, storedSchools[i]);
        awaitTask(store.insert(AttendanceTableCompanion::insert(
            QStringLiteral("m1"), kSchool, QStringLiteral("101"), kDay, QStringLiteral("late"))));
        f.makeServerUnreachable();
        QVERIFY(f.read());
        const ReadState<RegisterRead>* read = f.reads->lines();
        if (lines < 0) {
            QCOMPARE(read->phase(), ReadStatus::Phase::Failed);
            QCOMPARE(read->failure()->kind, ReadFailureKind::NotReached);
            QCOMPARE(
                read->failureReason(),
                QStringLiteral("The students of Grade 10 - Section A could not be read: the server could "
                               "not be reached, and none of them are stored on this computer."));
            return;
        }
        QCOMPARE(f.reads->isWhole(), pulledWhole == kSchool);
        QVERIFY(read->value()->fromStore);
        QCOMPARE(statuses(*read->value()), QStringLiteral("l-"));
    }

    // Given up between its steps, a register asks nothing more and lands nothing: given up as its first
    // page arrives, no later page is asked for; given up as the server proves unreachable, this
    // computer's store is not read in its place (its file is never even opened).
    void aRegisterGivenUpBetweenItsStepsAsksNothingMore() {
        ReadsFixture f;
        f.backend.on("GET", kMarks, FakeResponse::json(200, "[]"));
        const QString second = f.backend.url(kStudents) + "?page=2";
        const Json all = Json::parse(studentsOf(2).toStdString());
        f.backend.on(
            "GET", kStudents,
            FakeResponse::json(
                200, QByteArray::fromStdString(
                         Json{{"results", Json::array({all[0]})}, {"next", second.toStdString()}}.dump())));
        const int marksHeld = f.backend.hold([](const RecordedRequest& r) { return r.path == kMarks; });
        QObject::connect(&f.client, &DioClient::requestAnswered, f.reads.get(), &PageReads::forgetAll);

        // The day's marks are held, so the first page's answer is the first to arrive.
        QVERIFY(!f.read());
        f.backend.release(marksHeld);

        const SentBeforeALaterRequest sent(f.backend, f.client);
        QVERIFY(sent.arrived());
        QCOMPARE(sent.count("GET", kStudents), 1);
        QCOMPARE(f.reads->lines()->phase(), ReadStatus::Phase::Idle);
        QVERIFY(!f.reads->lines()->hasValue());
    }
    void aRegisterGivenUpWhenTheServerIsNotReachedReadsNoStore() {
        ReadsFixture f;
        f.withStore();
        f.makeServerUnreachable();
        QObject::connect(&f.client, &DioClient::requestUnanswered, f.reads.get(), &PageReads::forgetAll);

        QVERIFY(!f.read());

        QCOMPARE(f.reads->lines()->phase(), ReadStatus::Phase::Idle);
        QVERIFY(!f.reads->lines()->hasValue());
        QVERIFY(!QFile::exists(f.dir.path() + QLatin1Char('/') + DatabaseConnection::fileName));
    }

    // A read whose server repository the reader was built without fails saying so, also with the
    // store at hand: it never reads as a register without students, nor as no classes.
    void aReadWithoutItsRepositoryFails_data() {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("reason");
        QTest::newRow("academics") << "academics"
                                   << "The academics service is not available on this computer.";
        QTest::newRow("students") << "students"
                                  << "The students service is not available on this computer.";
        QTest::newRow("marks") << "marks"
                               << "The attendance service is not available on this computer.";
    }
    void aReadWithoutItsRepositoryFails() {
        QFETCH(QString, missing);
        QFETCH(QString, reason);
        ReadsFixture f;
        f.withStore();
        f.storeStudent(QStringLiteral("L1"), 101, kSchool);
        RegisterRepositories repositories = f.repositories();
        if (missing == QLatin1String("academics"))
            repositories.academics = nullptr;
        else if (missing == QLatin1String("students"))
            repositories.students = nullptr;
        else
            repositories.marks = nullptr;
        AttendanceRegisterReads reads(repositories);
        const bool classes = missing == QLatin1String("academics");
        QVERIFY(classes ? awaitTask(reads.readClasses()) : awaitTask(reads.readRegister(grade10A())));
        const ReadStatus* failed = classes ? static_cast<const ReadStatus*>(reads.classes()) : reads.lines();
        QCOMPARE(failed->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(failed->failureReason(), reason);
        QCOMPARE(f.backend.requests().size(), 0);
    }

    // A server answer that is an error is no reason for the store to stand in.
    void anErrorAnswerIsNotReadFromTheStore() {
        ReadsFixture f;
        f.withStore();
        f.storeStudent(QStringLiteral("L1"), 101, kSchool);
        f.backend.on("GET", kStudents, FakeResponse::json(500, R"({"detail":"down"})"));
        f.backend.on("GET", kMarks, FakeResponse::json(200, "[]"));
        QVERIFY(f.read());
        QCOMPARE(f.reads->lines()->failure()->kind, ReadFailureKind::ErrorAnswer);
    }
};

QTEST_MAIN(AttendanceRegisterReadsTest)
#include "tst_AttendanceRegisterReads.moc"
