#include "core/network/ReadFailure.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/services/ClassesReader.h"
#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/AnswersTaken.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <functional>

using namespace std::chrono_literals;

namespace {
const QString kApi = QStringLiteral("/api/v1");
const QString kClasses = kApi + "/academics/classes/";
const QString kClassSubjects = kApi + "/academics/class-subjects/";
const QString kSummary = kApi + "/academics/approvals/summary/";
const QString kPending = kApi + "/academics/approvals/pending/";
const QString kSubjects = kApi + "/academics/subjects/";
const QString kPeriods = kApi + "/academics/periods/";
const QString kYears = kApi + "/academics/academic-years/";
const QString kTerms = kApi + "/academics/terms/";
const QString kTeachers = kApi + "/teachers/";
const QString kStaff = kApi + "/staff/";
const QString kStudents = kApi + "/students/";
const QString kCampuses = kApi + "/tenants/branches/";

// Grade 9 with two sections, Grade 10 without any, as the server lists them.
const QByteArray kClassList = R"([
    {"id": 12, "name": "Grade 9", "code": "G9", "sequence": 9, "approval_status": "APPROVED",
     "sections": [{"id": 31, "name": "A", "room": "Room 4", "capacity": 40, "class_teacher": "Saima Akhtar"},
                  {"id": 32, "name": "B", "room": "Room 5", "capacity": 38}]},
    {"id": 13, "name": "Grade 10", "code": "G10", "sequence": 10, "approval_status": "APPROVED"}])";

// The academic, student and campus repositories over the fake backend, every list answered.
struct ReaderFixture : BackendClient {
    AcademicsRepository academics{client};
    StudentRemoteRepository students{client};
    BranchRemoteRepository campuses{client};
    ClassesReader reader{{&academics, &students, &campuses}};

    ReaderFixture() {
        backend.on("GET", kClasses, FakeResponse::json(200, kClassList));
        backend.on("GET", kClassSubjects, [](const RecordedRequest& request) {
            const std::string classId = request.queryValue("academic_class").toStdString();
            return FakeResponse::json(
                200,
                QByteArray::fromStdString(
                    nlohmann::json::array(
                        {{{"id", 700}, {"academic_class", classId}, {"subject_name", "Physics " + classId}}})
                        .dump()));
        });
        backend.on("GET", kSummary, FakeResponse::json(200, R"({"total_pending": 4, "pending_classes": 1})"));
        backend.on("GET", kPending,
                   FakeResponse::json(200, R"({"classes": [{"id": 91, "name": "Grade 12"}]})"));
        backend.on("GET", kSubjects,
                   FakeResponse::json(200, R"([{"id": 5, "name": "Physics", "code": "PHY"}])"));
        backend.on("GET", kPeriods, FakeResponse::json(200, R"([{"id": 1, "name": "Period 1"}])"));
        backend.on("GET", kYears, FakeResponse::json(200, R"([{"id": 2026, "name": "2026-2027"}])"));
        backend.on("GET", kTerms, FakeResponse::json(200, R"([{"id": 3, "name": "First Term"}])"));
        backend.on("GET", kTeachers, FakeResponse::json(200, R"([{"id": 8, "first_name": "Saima"}])"));
        backend.on("GET", kStudents, [](const RecordedRequest& request) {
            const std::string section = request.queryValue("section").toStdString();
            return FakeResponse::json(
                200, QByteArray::fromStdString(
                         nlohmann::json::array({{{"id", 5001}, {"full_name", "Ayesha " + section}}}).dump()));
        });
        backend.on("GET", kCampuses, FakeResponse::json(200, R"([{"id": 1, "name": "Main Campus"}])"));
    }

    // Runs a load and waits for the roster it starts.
    void load(ClassesReader::Lists more = {}) {
        awaitTask(reader.load(more));
        QTRY_VERIFY_WITH_TIMEOUT(!reader.roster()->isReading(), 5000);
    }
    int reads(const QString& path) const { return backend.count("GET", path); }
    // Waits until no read of the reader is on its way. A read begins, and says so, as soon as it is
    // asked for, so from then on the requests the backend has seen are all it will get.
    void waitForReads() {
        const auto reading = [this] {
            const QList<ReadStatus*> reads = reader.all();
            return std::any_of(reads.cbegin(), reads.cend(),
                               [](const ReadStatus* read) { return read->isReading(); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(!reading(), 5000);
    }
};

enum class Outage { ErrorAnswer, NotReached, Unreadable };
} // namespace

Q_DECLARE_METATYPE(Outage)
Q_DECLARE_METATYPE(ClassesReader::List)

class ClassesReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A load reads the structure and the lists wanted so far, all at once, settles the choice on the
    // first class and section, and reads that section's roster.
    void aLoadReadsTheStructureAndTheChosenSection() {
        ReaderFixture f;
        f.reader.setCountsWanted(true);
        QSignalSpy finished(&f.reader, &ClassesReader::loadFinished);
        f.load(ClassesReader::Periods);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(f.reader.currentClass().id, QStringLiteral("12"));
        QCOMPARE(f.reader.currentSection().id, QStringLiteral("31"));
        QCOMPARE(knownCount(*f.reader.classes()), std::optional<int>(2));
        QCOMPARE(f.reader.approvalsSummary()->value()->totalPending, std::optional<int>(4));
        QCOMPARE(knownCount(*f.reader.periods()), std::optional<int>(1));
        QCOMPARE(f.reader.academicYears()->phase(), ReadStatus::Phase::Read);
        // Lists no tab wanted are not read.
        for (const QString& path : {kPending, kSubjects, kTerms, kTeachers, kClassSubjects})
            QVERIFY2(f.reads(path) == 0, qPrintable(path));
        QCOMPARE(f.reader.terms()->phase(), ReadStatus::Phase::Idle);
        const QList<RecordedRequest> roster = f.backend.requestsTo("GET", kStudents);
        QCOMPARE(roster.size(), 1);
        QCOMPARE(roster.constFirst().queryValue("academic_class"), QStringLiteral("12"));
        QCOMPARE(roster.constFirst().queryValue("section"), QStringLiteral("31"));
        QCOMPARE(ClassesReader::listOf(f.reader.roster()).constFirst().fullName, QStringLiteral("Ayesha 31"));

        // A tab's lists are read once, when first wanted.
        f.reader.want(ClassesReader::Terms | ClassesReader::Periods);
        QTRY_COMPARE(f.reader.terms()->phase(), ReadStatus::Phase::Read);
        QCOMPARE(f.reads(kTerms), 1);
        QCOMPARE(f.reads(kPeriods), 1);
        f.reader.want(ClassesReader::Terms);
        f.waitForReads();
        QCOMPARE(f.reads(kTerms), 1);
    }

    // A roster is read only for a chosen class and section: never for no class (a failed classes
    // read, a school without classes) nor for a class without sections; nobody reads it then.
    void theRosterIsReadOnlyForAChosenSection() {
        ReaderFixture f;
        f.backend.on("GET", kClasses, FakeResponse::json(500, R"({"detail": "Internal server error"})"));
        f.load();
        QCOMPARE(f.reader.classes()->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(f.reader.currentClass().name, QStringLiteral("No Class Selected"));
        QCOMPARE(f.reader.roster()->phase(), ReadStatus::Phase::Idle);
        QCOMPARE(f.reads(kStudents), 0);

        f.backend.on("GET", kClasses, FakeResponse::json(200, "[]"));
        f.load();
        QCOMPARE(f.reader.roster()->phase(), ReadStatus::Phase::Idle);
        QCOMPARE(f.reads(kStudents), 0);

        f.backend.on("GET", kClasses, FakeResponse::json(200, kClassList));
        f.load();
        QCOMPARE(f.reads(kStudents), 1);
        f.reader.select(QStringLiteral("13"));
        QVERIFY(!f.reader.hasSection());
        QCOMPARE(f.reader.roster()->phase(), ReadStatus::Phase::Idle);
        QVERIFY(!f.reader.roster()->hasValue()); // the other section's students are gone
        f.waitForReads();
        QCOMPARE(f.reads(kStudents), 1);

        // Choosing a section reads its students; choosing it again reads nothing.
        f.reader.select(QStringLiteral("12"), QStringLiteral("32"));
        QTRY_COMPARE(f.reader.roster()->phase(), ReadStatus::Phase::Read);
        QCOMPARE(ClassesReader::listOf(f.reader.roster()).constFirst().fullName, QStringLiteral("Ayesha 32"));
        f.reader.select(QStringLiteral("12"), QStringLiteral("32"));
        f.waitForReads();
        QCOMPARE(f.reads(kStudents), 2);
    }

    // Every list's failure is named for what happened, and nothing of it reads as known.
    void failuresAreNamedAndNeverKnown_data() {
        QTest::addColumn<ClassesReader::List>("list");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Outage>("outage");
        const QList<std::pair<ClassesReader::List, QString>> lists{
            {ClassesReader::Classes, kClasses},
            {ClassesReader::ApprovalsSummary, kSummary},
            {ClassesReader::PendingApprovals, kPending},
            {ClassesReader::Subjects, kSubjects},
            {ClassesReader::Periods, kPeriods},
            {ClassesReader::AcademicYears, kYears},
            {ClassesReader::Terms, kTerms},
            {ClassesReader::ClassSubjects, kClassSubjects}};
        for (const auto& [list, path] : lists) {
            QTest::addRow("%s, 500", qPrintable(path)) << list << path << Outage::ErrorAnswer;
            QTest::addRow("%s, unreadable", qPrintable(path)) << list << path << Outage::Unreadable;
        }
        QTest::addRow("teachers, both sources 500")
            << ClassesReader::Teachers << kTeachers << Outage::ErrorAnswer;
        QTest::addRow("everything, server stopped")
            << ClassesReader::Classes << kClasses << Outage::NotReached;
    }
    void failuresAreNamedAndNeverKnown() {
        QFETCH(ClassesReader::List, list);
        QFETCH(QString, path);
        QFETCH(Outage, outage);
        ReaderFixture f;
        f.reader.setCountsWanted(true);
        const ClassesReader::Lists tabLists = ClassesReader::PendingApprovals | ClassesReader::Subjects |
                                              ClassesReader::Periods | ClassesReader::Terms |
                                              ClassesReader::Teachers | ClassesReader::ClassSubjects;
        f.load(tabLists);
        QVERIFY(f.reader.status(list)->isKnown());
        switch (outage) {
        case Outage::NotReached:
            f.makeServerUnreachable();
            break;
        case Outage::ErrorAnswer:
            f.backend.on("GET", path, FakeResponse::json(500, R"({"detail": "Internal server error"})"));
            f.backend.on("GET", kStaff, FakeResponse::json(500, R"({"detail": "Internal server error"})"));
            break;
        case Outage::Unreadable:
            f.backend.on("GET", path, FakeResponse::json(200, R"("maintenance")"));
            break;
        }
        f.load();
        const ReadStatus* read = f.reader.status(list);
        QCOMPARE(read->phase(), ReadStatus::Phase::Failed);
        const ReadFailureKind expected = outage == Outage::NotReached    ? ReadFailureKind::NotReached
                                         : outage == Outage::ErrorAnswer ? ReadFailureKind::ErrorAnswer
                                                                         : ReadFailureKind::Unreadable;
        QCOMPARE(read->failure()->kind, expected);
        QVERIFY(!read->failureReason().isEmpty());
        // The last good answer is kept to show, marked not current, but no figure is drawn from it.
        QVERIFY(read->hasValue());
        QVERIFY(!read->isKnown());
        if (list == ClassesReader::Classes)
            QCOMPARE(knownCount(*f.reader.classes()), std::nullopt);

        // The next good read is current again, and the failure is gone.
        f.client.updateBaseUrl(f.backend.url(kApi));
        const QByteArray good = path == kSummary ? R"({"total_pending": 0})" : path == kPending ? "{}" : "[]";
        f.backend.on("GET", path, FakeResponse::json(200, good));
        f.backend.on("GET", kStaff, FakeResponse::json(200, "[]"));
        f.load();
        QVERIFY(f.reader.status(list)->isCurrent());
        QVERIFY(!f.reader.status(list)->failure());
    }

    // The counts are read only for those who decide approvals: otherwise nobody reads them.
    void approvalCountsAreReadOnlyWhenWanted() {
        ReaderFixture f;
        f.load();
        QCOMPARE(f.reads(kSummary), 0);
        QCOMPARE(f.reader.approvalsSummary()->phase(), ReadStatus::Phase::Idle);
        f.reader.setCountsWanted(true);
        f.load();
        QVERIFY(f.reader.approvalsSummary()->isKnown());
        f.reader.setCountsWanted(false);
        QVERIFY(!f.reader.approvalsSummary()->hasValue());
    }

    // The class subjects are those of the chosen class: another class's are never held under its
    // name, and of two choices the latest one's answer lands.
    void classSubjectsFollowTheChosenClass() {
        ReaderFixture f;
        f.load(ClassesReader::ClassSubjects);
        QCOMPARE(f.reader.classSubjectsClassId(), QStringLiteral("12"));
        QCOMPARE(ClassesReader::listOf(f.reader.classSubjects()).constFirst().subjectName,
                 QStringLiteral("Physics 12"));
        const int held = f.backend.hold([](const RecordedRequest& request) {
            return request.path == kClassSubjects && request.queryValue("academic_class") == "13";
        });
        f.reader.select(QStringLiteral("13"));
        QVERIFY(!f.reader.classSubjects()->hasValue());
        QTRY_COMPARE(f.backend.waitingAt(held), 1);
        f.reader.select(QStringLiteral("12"));
        QTRY_COMPARE(f.reader.classSubjects()->phase(), ReadStatus::Phase::Read);
        const AnswersTaken answers(f.client);
        f.backend.release(held);
        QTRY_COMPARE(answers.to(kClassSubjects, "academic_class", "13"), 1);
        QCOMPARE(f.reader.classSubjectsClassId(), QStringLiteral("12"));
        QCOMPARE(ClassesReader::listOf(f.reader.classSubjects()).constFirst().subjectName,
                 QStringLiteral("Physics 12"));
    }

    // Another school: everything read is forgotten at once, nothing is chosen, no tab list stays
    // wanted, and an answer asked for under the old school lands nowhere.
    void forgettingDropsAnswersOnTheirWay() {
        ReaderFixture f;
        f.load(ClassesReader::Terms);
        QVERIFY(f.reader.roster()->hasValue());
        const int held =
            f.backend.hold([](const RecordedRequest& request) { return request.path == kClasses; });
        QSignalSpy finished(&f.reader, &ClassesReader::loadFinished);
        QCoro::Task<> loading = f.reader.load();
        QTRY_COMPARE(f.backend.waitingAt(held), 1);
        f.reader.forget();
        for (const ReadStatus* read : f.reader.all())
            QCOMPARE(read->phase(), ReadStatus::Phase::Idle);
        QCOMPARE(f.reader.wanted(), ClassesReader::Lists());
        QCOMPARE(f.reader.currentClass().id, QString());
        f.backend.release(held);
        // The load ends once every answer it asked for has come in, the held one last.
        awaitTask(std::move(loading));
        QCOMPARE(f.reader.classes()->phase(), ReadStatus::Phase::Idle);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(f.reader.roster()->phase(), ReadStatus::Phase::Idle);
    }

    // A campus without a numeric id cannot be chosen by the filter, so it is not listed.
    void campusesKeepOnlyNumberedOnes() {
        ReaderFixture f;
        f.backend.on(
            "GET", kCampuses,
            FakeResponse::json(200, R"([{"id": 1, "name": "Main Campus"}, {"id": "2", "name": "Harbor"},
                                              {"id": "x-3", "name": "Unnumbered"}])"));
        awaitTask(f.reader.readCampuses());
        QCOMPARE(knownCount(*f.reader.campuses()), std::optional<int>(2));
    }
};

QTEST_GUILESS_MAIN(ClassesReaderTest)
#include "tst_ClassesReader.moc"
