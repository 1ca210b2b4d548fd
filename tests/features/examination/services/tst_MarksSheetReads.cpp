#include "core/storage/database/DatabaseConnection.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/examination/services/MarksSheetReads.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"
#include "support/StoreRows.h"
#include "support/TestStore.h"

#include <QFile>
#include <QTest>

Q_DECLARE_METATYPE(FakeResponse)

namespace {
const QString& kClasses = backend_path::kAcademicsClasses;
const QString& kClassSubjects = backend_path::kAcademicsClassSubjects;
using backend_path::kStudents;
const QString kSchool = QStringLiteral("s1");

const SheetClassChoice kGrade10{
    QStringLiteral("c10"), QStringLiteral("Grade 10"), {{QStringLiteral("sa"), QStringLiteral("A")}}};

MarksSheetQuery queryOf(const QString& subject, const SheetClassChoice& chosen = kGrade10) {
    ExamMarksSheet sheet{kSchool, {},          QStringLiteral("Midterm Examination 2026"),
                         subject, chosen.name, chosen.sections.value(0).label()};
    sheet.examScheduleId =
        MarksSheetChoices::scheduleIdFor(sheet.examTitle, sheet.className, sheet.sectionName, subject);
    return {sheet, chosen, chosen.sections.value(0)};
}

// Two subjects mapped to Grade 10.
const QByteArray kMapped =
    R"([{"id":"cs1","academic_class":"c10","subject_name":"Mathematics"},
        {"id":"cs2","academic_class":"c10","subject_name":"Physics"}])";

// The server's repositories over a fake backend and this computer's store.
struct ReadsFixture : BackendClient {
    TestKeyStore keys;
    std::unique_ptr<AppDatabase> database = makeTestDatabase(keys, dir.path());
    ExaminationService service{*database};
    AcademicsRepository academics{client};
    StudentRemoteRepository students{client};
    MarksSheetReads reads{&service, &academics, &students};

    ReadsFixture() {
        backend.on("GET", kClasses,
                   FakeResponse::json(
                       200, R"([{"id":"c10","name":"Grade 10","sections":[{"id":"sa","name":"A"}]}])"));
        backend.on("GET", kClassSubjects, FakeResponse::json(200, kMapped));
        backend.on(
            "GET", kStudents,
            FakeResponse::json(200, R"([{"id":101,"full_name":"Amna Khan","admission_number":"R-01"}])"));
    }

    // Whether anything read or wrote this computer's store: it opens its file at its first statement.
    bool storeOpened() const {
        return QFile::exists(dir.path() + QLatin1Char('/') + DatabaseConnection::fileName);
    }

    void storeStudent(const QString& id, const QString& school, const QString& className) {
        StudentsTableCompanion row = sampleStudent(id);
        row.tenantId = school;
        row.className = className;
        row.sectionName = QStringLiteral("A");
        awaitTask(database->insert(row));
    }
};
} // namespace

class MarksSheetReadsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Given up between its steps, a read asks nothing more and lands nothing: the students' answer
    // is not followed by the stored marks, nor the server's silence about the classes by the stored
    // students (the store's file is never even opened).
    void aReadGivenUpBetweenItsStepsReadsNoStore_data() {
        QTest::addColumn<bool>("sheet");
        QTest::newRow("the sheet, after its students") << true;
        QTest::newRow("the classes, after no answer") << false;
    }
    void aReadGivenUpBetweenItsStepsReadsNoStore() {
        QFETCH(bool, sheet);
        ReadsFixture f;
        if (!sheet)
            f.makeServerUnreachable();
        QObject::connect(&f.client, sheet ? &DioClient::requestAnswered : &DioClient::requestUnanswered,
                         &f.reads, &PageReads::forgetAll);

        const bool landed = sheet ? awaitTask(f.reads.readSheet(queryOf(QStringLiteral("Mathematics"))))
                                  : awaitTask(f.reads.readClasses(kSchool));

        QVERIFY(!landed);
        QVERIFY(!f.storeOpened());
        if (sheet)
            QCOMPARE(f.backend.count("GET", kStudents), 1);
        for (const ReadStatus* read : f.reads.all()) {
            QCOMPARE(read->phase(), ReadStatus::Phase::Idle);
            QVERIFY(!read->isKnown());
        }
    }

    // Each read's failure says what could not be read and is named for what happened; the reads that
    // depended on a failed one hold nothing.
    void aFailedReadSaysWhatCouldNotBeRead_data() {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("kind");
        const FakeResponse error = FakeResponse::json(500, R"({"detail":"A server error occurred."})");
        QTest::newRow("classes answer 500")
            << kClasses << error << "The classes could not be loaded. " << int(ReadFailureKind::ErrorAnswer);
        QTest::newRow("subjects answer 500")
            << kClassSubjects << error << "The subjects of Grade 10 could not be loaded. "
            << int(ReadFailureKind::ErrorAnswer);
        QTest::newRow("students answer 500")
            << kStudents << error << "The students of Grade 10 Section A could not be loaded. "
            << int(ReadFailureKind::ErrorAnswer);
        QTest::newRow("students unreadable")
            << kStudents << FakeResponse::json(200, "<html>ok</html>")
            << "The students of Grade 10 Section A could not be loaded. " << int(ReadFailureKind::Unreadable);
    }
    void aFailedReadSaysWhatCouldNotBeRead() {
        QFETCH(QString, failing);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, reason);
        QFETCH(int, kind);
        ReadsFixture f;
        f.backend.on("GET", failing, answer);
        QVERIFY(awaitTask(f.reads.readClasses(kSchool)));
        QVERIFY(awaitTask(f.reads.readSubjects(kGrade10)));
        QVERIFY(awaitTask(f.reads.readSheet(queryOf(QStringLiteral("Mathematics")))));
        const ReadStatus* failed = failing == kClasses ? static_cast<const ReadStatus*>(f.reads.classes())
                                   : failing == kClassSubjects
                                       ? static_cast<const ReadStatus*>(f.reads.subjects())
                                       : static_cast<const ReadStatus*>(f.reads.sheet());
        QCOMPARE(failed->phase(), ReadStatus::Phase::Failed);
        QVERIFY2(failed->failureReason().startsWith(reason), qPrintable(failed->failureReason()));
        QCOMPARE(int(failed->failure()->kind), kind);
        QVERIFY(!f.reads.isOffline());
    }

    // A read whose repository or store the reader was built without fails saying so: never the fixed
    // subjects, no classes or a sheet without marks.
    void aReadWithoutItsRepositoryFails_data() {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("reason");
        QTest::newRow("academics, classes")
            << "academics"
            << "The classes could not be loaded. The academics service is not available on this computer.";
        QTest::newRow("academics, subjects") << "academics"
                                             << "The subjects of Grade 10 could not be loaded. The academics "
                                                "service is not available on this computer.";
        QTest::newRow("students") << "students"
                                  << "The students of Grade 10 Section A could not be loaded. The students "
                                     "service is not available on this computer.";
        QTest::newRow("store")
            << "store"
            << "Could not read the stored marks: The local store is not available on this computer.";
    }
    void aReadWithoutItsRepositoryFails() {
        QFETCH(QString, missing);
        QFETCH(QString, reason);
        ReadsFixture f;
        MarksSheetReads reads(missing == QLatin1String("store") ? nullptr : &f.service,
                              missing == QLatin1String("academics") ? nullptr : &f.academics,
                              missing == QLatin1String("students") ? nullptr : &f.students);
        const ReadStatus* failed = reads.sheet();
        if (reason.startsWith(QLatin1String("The classes"))) {
            QVERIFY(awaitTask(reads.readClasses(kSchool)));
            failed = reads.classes();
        } else if (reason.startsWith(QLatin1String("The subjects"))) {
            QVERIFY(awaitTask(reads.readSubjects(kGrade10)));
            failed = reads.subjects();
        } else {
            QVERIFY(awaitTask(reads.readSheet(queryOf(QStringLiteral("Mathematics")))));
        }
        QCOMPARE(failed->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(failed->failureReason(), reason);
    }

    // The store's marks of the sheet come with its students; a store that cannot be read fails the
    // sheet, whose empty marks would otherwise be saved over the stored ones.
    void theStoredMarksComeWithTheStudents() {
        ReadsFixture f;
        const MarksSheetQuery maths = queryOf(QStringLiteral("Mathematics"));
        ExamMarksTableCompanion stored = ExamMarksTableCompanion::insert(
            QStringLiteral("m1"), kSchool, maths.sheet.examScheduleId, QString(), QString(), QString(),
            QString(), QStringLiteral("101"), QStringLiteral("Amna Khan"), QStringLiteral("R-01"));
        stored.marksObtained = std::optional(72.0);
        awaitTask(f.database->insert(stored));
        QVERIFY(awaitTask(f.reads.readSheet(maths)));
        QVERIFY(f.reads.sheet()->isCurrent());
        QCOMPARE(f.reads.sheet()->value()->students.size(), 1);
        QCOMPARE(f.reads.sheet()->value()->stored.size(), 1);

        awaitTask(f.database->transaction([](DatabaseSession& session) {
            session.connection().execute(
                QStringLiteral("ALTER TABLE exam_marks_table RENAME TO moved_marks;"));
        }));
        QVERIFY(awaitTask(f.reads.readSheet(maths)));
        QCOMPARE(f.reads.sheet()->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(f.reads.sheet()->failure()->kind, ReadFailureKind::Local);
        QVERIFY(
            f.reads.sheet()->failureReason().startsWith(QStringLiteral("Could not read the stored marks: ")));
        // The same sheet read again keeps its last good read, not current.
        QVERIFY(f.reads.sheet()->hasValue());
        QVERIFY(!f.reads.sheet()->isKnown());
    }

    // The server answers no classes and the students stored here cannot be read: the read fails,
    // never saying the school has no classes.
    void noClassesAnsweredAndAnUnreadableStoreFailTheRead() {
        ReadsFixture f;
        f.backend.on("GET", kClasses, FakeResponse::json(200, "[]"));
        awaitTask(f.database->transaction([](DatabaseSession& session) {
            session.connection().execute(
                QStringLiteral("ALTER TABLE students_table RENAME TO moved_students;"));
        }));
        QVERIFY(awaitTask(f.reads.readClasses(kSchool)));
        QCOMPARE(f.reads.classes()->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(f.reads.classes()->failure()->kind, ReadFailureKind::Local);
    }

    // Another sheet's read forgets what the last one gave at once; another class's subjects forget
    // the sheet too.
    void anotherSheetForgetsTheLast() {
        ReadsFixture f;
        QVERIFY(awaitTask(f.reads.readSheet(queryOf(QStringLiteral("Mathematics")))));
        QCoro::Task<bool> physics = f.reads.readSheet(queryOf(QStringLiteral("Physics")));
        QVERIFY(!f.reads.sheet()->hasValue());
        QVERIFY(awaitTask(std::move(physics)));
        QVERIFY(f.reads.sheet()->isCurrent());
        QCoro::Task<bool> subjects = f.reads.readSubjects(kGrade10);
        QVERIFY(!f.reads.sheet()->hasValue());
        QVERIFY(awaitTask(std::move(subjects)));
        QCOMPARE(f.reads.subjects()->value()->subjects, QStringList({"Mathematics", "Physics"}));
    }

    // The usual subjects stand in only where the server could not be asked: a class it answers for
    // with no subject mapped has none, never a made-up "Mathematics".
    void theUsualSubjectsStandInOnlyWhereTheServerWasNotAsked_data() {
        QTest::addColumn<QByteArray>("mapped");
        QTest::addColumn<bool>("reached");
        QTest::addColumn<QString>("classId");
        QTest::addColumn<QStringList>("subjects");
        QTest::newRow("mapped") << kMapped << true << "c10" << QStringList({"Mathematics", "Physics"});
        QTest::newRow("none mapped") << QByteArray("[]") << true << "c10" << QStringList();
        QTest::newRow("not reached") << kMapped << false << "c10" << MarksSheetChoices::fixedSubjects();
        QTest::newRow("a class of this computer's")
            << kMapped << true << "" << MarksSheetChoices::fixedSubjects();
    }
    void theUsualSubjectsStandInOnlyWhereTheServerWasNotAsked() {
        QFETCH(QByteArray, mapped);
        QFETCH(bool, reached);
        QFETCH(QString, classId);
        QFETCH(QStringList, subjects);
        ReadsFixture f;
        f.backend.on("GET", kClassSubjects, FakeResponse::json(200, mapped));
        if (!reached)
            f.makeServerUnreachable();
        SheetClassChoice chosen = kGrade10;
        chosen.id = classId;
        QVERIFY(awaitTask(f.reads.readSubjects(chosen)));
        QVERIFY(f.reads.subjects()->isCurrent());
        QCOMPARE(f.reads.subjects()->value()->subjects, subjects);
        QCOMPARE(f.reads.subjects()->value()->offline, !reached);
    }

    // Classes that could not be read leave no subject to read: the subjects' read fails saying why,
    // so their picker never stands empty without a word.
    void failedClassesFailTheSubjects() {
        ReadsFixture f;
        QVERIFY(awaitTask(f.reads.readSubjects(kGrade10)));
        f.backend.on("GET", kClasses, FakeResponse::json(500, R"({"detail":"A server error occurred."})"));
        QVERIFY(awaitTask(f.reads.readClasses(kSchool)));
        QCOMPARE(f.reads.subjects()->phase(), ReadStatus::Phase::Failed);
        QVERIFY(!f.reads.subjects()->hasValue());
        QCOMPARE(f.reads.subjects()->failureReason(),
                 QStringLiteral("The subjects are not known: the classes could not be loaded."));
        QCOMPARE(f.reads.subjects()->failure()->kind, ReadFailureKind::ErrorAnswer);
    }

    // Unreached, the school's own local students stand in, and say so; nothing stored for the school
    // leaves the failure as not reached.
    void withoutAnAnswerTheSchoolsStudentsStandIn_data() {
        QTest::addColumn<QString>("storedSchool");
        QTest::addColumn<bool>("standsIn");
        QTest::newRow("this school's") << kSchool << true;
        QTest::newRow("another school's") << QStringLiteral("s2") << false;
    }
    void withoutAnAnswerTheSchoolsStudentsStandIn() {
        QFETCH(QString, storedSchool);
        QFETCH(bool, standsIn);
        ReadsFixture f;
        f.storeStudent(QStringLiteral("l1"), storedSchool, QStringLiteral("Grade 7"));
        f.makeServerUnreachable();
        QVERIFY(awaitTask(f.reads.readClasses(kSchool)));
        if (!standsIn) {
            QCOMPARE(f.reads.classes()->failure()->kind, ReadFailureKind::NotReached);
            return;
        }
        QVERIFY(f.reads.isOffline());
        const QList<SheetClassChoice> classes = f.reads.classes()->value()->classes;
        QCOMPARE(classes.size(), 1);
        QVERIFY(awaitTask(f.reads.readSubjects(classes[0])));
        QVERIFY(awaitTask(f.reads.readSheet(queryOf(QStringLiteral("Mathematics"), classes[0]))));
        QVERIFY(f.reads.sheet()->isCurrent());
        QCOMPARE(f.reads.sheet()->value()->students.size(), 1);
        QVERIFY(f.reads.sheet()->value()->offline == false); // a class without a server id is read here
        QVERIFY(f.reads.isOffline());
    }
};

QTEST_MAIN(MarksSheetReadsTest)
#include "tst_MarksSheetReads.moc"
