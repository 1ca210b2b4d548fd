#include "AcademicsReadsFixture.h"
#include "core/network/ReadFailure.h"
#include "support/AnswersTaken.h"

#include <QSignalSpy>
#include <QTest>

namespace {
enum class Outage { ErrorAnswer, NotReached, Unreadable };
} // namespace

Q_DECLARE_METATYPE(Outage)
Q_DECLARE_METATYPE(ClassesReads::List)

class ClassesReadsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A load reads the structure and the lists wanted so far, all at once, settles the choice on the
    // first class and section, and reads that section's roster.
    void aLoadReadsTheStructureAndTheChosenSection() {
        AcademicsReadsFixture f;
        f.classesReads.setCountsWanted(true);
        QSignalSpy finished(&f.classesReads, &ClassesReads::loadFinished);
        f.loadClasses(ClassesReads::Periods);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(f.classesReads.currentClass().id, QStringLiteral("12"));
        QCOMPARE(f.classesReads.currentSection().id, QStringLiteral("31"));
        QCOMPARE(knownCount(*f.classesReads.classes()), std::optional<int>(2));
        QCOMPARE(f.classesReads.approvalsSummary()->value()->totalPending, std::optional<int>(4));
        QCOMPARE(knownCount(*f.classesReads.periods()), std::optional<int>(1));
        QCOMPARE(f.classesReads.academicYears()->phase(), ReadStatus::Phase::Read);
        // Lists no tab wanted are not read.
        for (const QString& path : {kPending, kSubjects, kTerms, kTeachers, kClassSubjects})
            QVERIFY2(f.reads(path) == 0, qPrintable(path));
        QCOMPARE(f.classesReads.terms()->phase(), ReadStatus::Phase::Idle);
        const QList<RecordedRequest> roster = f.backend.requestsTo("GET", kStudents);
        QCOMPARE(roster.size(), 1);
        QCOMPARE(roster.constFirst().queryValue("academic_class"), QStringLiteral("12"));
        QCOMPARE(roster.constFirst().queryValue("section"), QStringLiteral("31"));
        QCOMPARE(f.classesReads.roster()->valueOrEmpty().constFirst().fullName, QStringLiteral("Ayesha 31"));

        // A tab's lists are read once, when first wanted.
        f.classesReads.want(ClassesReads::Terms | ClassesReads::Periods);
        QTRY_COMPARE(f.classesReads.terms()->phase(), ReadStatus::Phase::Read);
        QCOMPARE(f.reads(kTerms), 1);
        QCOMPARE(f.reads(kPeriods), 1);
        f.classesReads.want(ClassesReads::Terms);
        f.waitForReads(f.classesReads);
        QCOMPARE(f.reads(kTerms), 1);
    }

    // A roster is read only for a chosen class and section: never for no class (a failed classes
    // read, a school without classes) nor for a class without sections; nobody reads it then.
    void theRosterIsReadOnlyForAChosenSection() {
        AcademicsReadsFixture f;
        f.backend.on("GET", kClasses, FakeResponse::json(500, R"({"detail": "Internal server error"})"));
        f.loadClasses();
        QCOMPARE(f.classesReads.classes()->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(f.classesReads.currentClass().name, QStringLiteral("No Class Selected"));
        QCOMPARE(f.classesReads.roster()->phase(), ReadStatus::Phase::Idle);
        QCOMPARE(f.reads(kStudents), 0);

        f.backend.on("GET", kClasses, FakeResponse::json(200, "[]"));
        f.loadClasses();
        QCOMPARE(f.classesReads.roster()->phase(), ReadStatus::Phase::Idle);
        QCOMPARE(f.reads(kStudents), 0);

        f.backend.on("GET", kClasses, FakeResponse::json(200, kClassList));
        f.loadClasses();
        QCOMPARE(f.reads(kStudents), 1);
        f.classesReads.select(QStringLiteral("13"));
        QVERIFY(!f.classesReads.hasSection());
        QCOMPARE(f.classesReads.roster()->phase(), ReadStatus::Phase::Idle);
        QVERIFY(!f.classesReads.roster()->hasValue()); // the other section's students are gone
        f.waitForReads(f.classesReads);
        QCOMPARE(f.reads(kStudents), 1);

        // Choosing a section reads its students; choosing it again reads nothing.
        f.classesReads.select(QStringLiteral("12"), QStringLiteral("32"));
        QTRY_COMPARE(f.classesReads.roster()->phase(), ReadStatus::Phase::Read);
        QCOMPARE(f.classesReads.roster()->valueOrEmpty().constFirst().fullName, QStringLiteral("Ayesha 32"));
        f.classesReads.select(QStringLiteral("12"), QStringLiteral("32"));
        f.waitForReads(f.classesReads);
        QCOMPARE(f.reads(kStudents), 2);
    }

    // Every list's failure is named for what happened, and nothing of it reads as known.
    void failuresAreNamedAndNeverKnown_data() {
        QTest::addColumn<ClassesReads::List>("list");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Outage>("outage");
        const QList<std::pair<ClassesReads::List, QString>> lists{
            {ClassesReads::Classes, kClasses},
            {ClassesReads::ApprovalsSummary, kSummary},
            {ClassesReads::PendingApprovals, kPending},
            {ClassesReads::Subjects, kSubjects},
            {ClassesReads::Periods, kPeriods},
            {ClassesReads::AcademicYears, kYears},
            {ClassesReads::Terms, kTerms},
            {ClassesReads::ClassSubjects, kClassSubjects}};
        for (const auto& [list, path] : lists) {
            QTest::addRow("%s, 500", qPrintable(path)) << list << path << Outage::ErrorAnswer;
            QTest::addRow("%s, unreadable", qPrintable(path)) << list << path << Outage::Unreadable;
        }
        QTest::addRow("teachers, both sources 500")
            << ClassesReads::Teachers << kTeachers << Outage::ErrorAnswer;
        QTest::addRow("everything, server stopped")
            << ClassesReads::Classes << kClasses << Outage::NotReached;
    }
    void failuresAreNamedAndNeverKnown() {
        QFETCH(ClassesReads::List, list);
        QFETCH(QString, path);
        QFETCH(Outage, outage);
        AcademicsReadsFixture f;
        f.classesReads.setCountsWanted(true);
        const ClassesReads::Lists tabLists = ClassesReads::PendingApprovals | ClassesReads::Subjects |
                                             ClassesReads::Periods | ClassesReads::Terms |
                                             ClassesReads::Teachers | ClassesReads::ClassSubjects;
        f.loadClasses(tabLists);
        QVERIFY(f.classesReads.status(list)->isKnown());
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
        f.loadClasses();
        const ReadStatus* read = f.classesReads.status(list);
        QCOMPARE(read->phase(), ReadStatus::Phase::Failed);
        const ReadFailureKind expected = outage == Outage::NotReached    ? ReadFailureKind::NotReached
                                         : outage == Outage::ErrorAnswer ? ReadFailureKind::ErrorAnswer
                                                                         : ReadFailureKind::Unreadable;
        QCOMPARE(read->failure()->kind, expected);
        QVERIFY(!read->failureReason().isEmpty());
        // The last good answer is kept to show, marked not current, but no figure is drawn from it.
        QVERIFY(read->hasValue());
        QVERIFY(!read->isKnown());
        if (list == ClassesReads::Classes)
            QCOMPARE(knownCount(*f.classesReads.classes()), std::nullopt);

        // The next good read is current again, and the failure is gone.
        f.client.updateBaseUrl(f.backend.url(kApi));
        const QByteArray good = path == kSummary   ? R"({"total_pending": 0})"
                                : path == kPending ? R"({"classes": [], "sections": []})"
                                                   : "[]";
        f.backend.on("GET", path, FakeResponse::json(200, good));
        f.backend.on("GET", kStaff, FakeResponse::json(200, "[]"));
        f.loadClasses();
        QVERIFY(f.classesReads.status(list)->isCurrent());
        QVERIFY(!f.classesReads.status(list)->failure());
    }

    // The counts are read only for those who decide approvals: otherwise nobody reads them.
    void approvalCountsAreReadOnlyWhenWanted() {
        AcademicsReadsFixture f;
        f.loadClasses();
        QCOMPARE(f.reads(kSummary), 0);
        QCOMPARE(f.classesReads.approvalsSummary()->phase(), ReadStatus::Phase::Idle);
        f.classesReads.setCountsWanted(true);
        f.loadClasses();
        QVERIFY(f.classesReads.approvalsSummary()->isKnown());
        f.classesReads.setCountsWanted(false);
        QVERIFY(!f.classesReads.approvalsSummary()->hasValue());
    }

    // The class subjects are those of the chosen class: another class's are never held under its
    // name, and of two choices the latest one's answer lands.
    void classSubjectsFollowTheChosenClass() {
        AcademicsReadsFixture f;
        f.loadClasses(ClassesReads::ClassSubjects);
        QCOMPARE(f.classesReads.classSubjectsClassId(), QStringLiteral("12"));
        QCOMPARE(f.classesReads.classSubjects()->valueOrEmpty().constFirst().subjectName,
                 QStringLiteral("Physics 12"));
        const int held = f.backend.hold([](const RecordedRequest& request) {
            return request.path == kClassSubjects && request.queryValue("academic_class") == "13";
        });
        f.classesReads.select(QStringLiteral("13"));
        QVERIFY(!f.classesReads.classSubjects()->hasValue());
        QTRY_COMPARE(f.backend.waitingAt(held), 1);
        const AnswersTaken answers(f.client);
        f.classesReads.select(QStringLiteral("12"));
        // The read for 13 is given up: its request ends at once, and its answer lands nowhere.
        QTRY_COMPARE(answers.to(kClassSubjects, "academic_class", "13"), 1);
        QTRY_COMPARE(f.classesReads.classSubjects()->phase(), ReadStatus::Phase::Read);
        f.backend.release(held);
        QCOMPARE(f.classesReads.classSubjectsClassId(), QStringLiteral("12"));
        QCOMPARE(f.classesReads.classSubjects()->valueOrEmpty().constFirst().subjectName,
                 QStringLiteral("Physics 12"));
    }

    // Another school: everything read is forgotten at once, nothing is chosen, no tab list stays
    // wanted, and an answer asked for under the old school lands nowhere.
    void forgettingDropsAnswersOnTheirWay() {
        AcademicsReadsFixture f;
        f.loadClasses(ClassesReads::Terms);
        QVERIFY(f.classesReads.roster()->hasValue());
        const int held =
            f.backend.hold([](const RecordedRequest& request) { return request.path == kClasses; });
        QSignalSpy finished(&f.classesReads, &ClassesReads::loadFinished);
        QCoro::Task<> loading = f.classesReads.load();
        QTRY_COMPARE(f.backend.waitingAt(held), 1);
        f.classesReads.forget();
        for (const ReadStatus* read : f.classesReads.all())
            QCOMPARE(read->phase(), ReadStatus::Phase::Idle);
        QCOMPARE(f.classesReads.wanted(), ClassesReads::Lists());
        QCOMPARE(f.classesReads.currentClass().id, QString());
        f.backend.release(held);
        // The load ends once every answer it asked for has come in, the held one last.
        awaitTask(std::move(loading));
        QCOMPARE(f.classesReads.classes()->phase(), ReadStatus::Phase::Idle);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(f.classesReads.roster()->phase(), ReadStatus::Phase::Idle);
    }

    // A repository the reader was built without fails each read of it as this computer's failure:
    // never an empty list, nor a read left idle. The reads of the repositories it has go on.
    void aMissingRepositoryFailsItsReads() {
        AcademicsReadsFixture f;
        ClassesReads withoutAcademics{{nullptr, &f.students, nullptr}};
        AcademicsReadsFixture::loadClasses(withoutAcademics, ClassesReads::Terms);
        awaitTask(withoutAcademics.readCampuses());
        const QList<std::pair<const ReadStatus*, QString>> failed{
            {withoutAcademics.classes(), QStringLiteral("The academic records service")},
            {withoutAcademics.academicYears(), QStringLiteral("The academic records service")},
            {withoutAcademics.terms(), QStringLiteral("The academic records service")},
            {withoutAcademics.campuses(), QStringLiteral("The campus directory")}};
        for (const auto& [read, service] : failed) {
            QCOMPARE(read->phase(), ReadStatus::Phase::Failed);
            QCOMPARE(read->failure()->kind, ReadFailureKind::Local);
            QCOMPARE(read->failureReason(), service + QStringLiteral(" is not available on this computer."));
        }
        // No class is listed, so no section is chosen and nobody reads a roster.
        QCOMPARE(withoutAcademics.roster()->phase(), ReadStatus::Phase::Idle);
        QVERIFY(f.backend.requests().isEmpty());

        ClassesReads withoutStudents{{&f.academics, nullptr, &f.campuses}};
        AcademicsReadsFixture::loadClasses(withoutStudents);
        QVERIFY(withoutStudents.classes()->isCurrent());
        QCOMPARE(withoutStudents.roster()->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(withoutStudents.roster()->failureReason(),
                 QStringLiteral("The student directory is not available on this computer."));
        QCOMPARE(f.reads(kStudents), 0);
    }

    // A campus without a numeric id cannot be chosen by the filter, so it is not listed.
    void campusesKeepOnlyNumberedOnes() {
        AcademicsReadsFixture f;
        f.backend.on(
            "GET", kCampuses,
            FakeResponse::json(200, R"([{"id": 1, "name": "Main Campus"}, {"id": "2", "name": "Harbor"},
                                              {"id": "x-3", "name": "Unnumbered"}])"));
        awaitTask(f.classesReads.readCampuses());
        QCOMPARE(knownCount(*f.classesReads.campuses()), std::optional<int>(2));
    }
};

QTEST_GUILESS_MAIN(ClassesReadsTest)
#include "tst_ClassesReads.moc"
