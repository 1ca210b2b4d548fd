/*
 * Runs the timetable's reads against a fake backend and checks what each ReadStatus holds
 * afterwards. Each test builds its own AcademicsReadsFixture, so replaced answers, held requests
 * and request counts never leak between tests. A read returns a task whose bool tells whether its
 * outcome was taken in: true even when the outcome is a failure, false when the read was
 * superseded or forgotten. Success or failure itself is looked up in the status. An answer must be
 * replaced or held before the read that asks for it starts.
 */
#include "AcademicsReadsFixture.h"
#include "core/network/ReadFailure.h"

#include <QTest>

namespace {
// The words a page would give: the list, then the failure's reason.
QString numberedFailure(TimetableReads::List list, const ReadFailure& failure) {
    // The reason is filled in last, so a percent sign inside it is not taken for a placeholder.
    // The first list failing with "No answer" would read "list 0: No answer".
    return QStringLiteral("list %1: %2").arg(static_cast<int>(list)).arg(failure.reason);
}

bool readChoices(TimetableReads& reads) {
    return awaitTask(reads.readChoices(&numberedFailure));
}
} // namespace

// QTest carries data columns as meta types, so addColumn and QFETCH need the enum declared as one.
Q_DECLARE_METATYPE(TimetableReads::List)

class TimetableReadsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The pickers' lists are each read once and offered; the entries are read with the filters
    // chosen, an empty one left out.
    void theChoicesAndTheEntriesAreRead() {
        AcademicsReadsFixture f;
        TimetableReads& reads = f.timetableReads;
        QVERIFY(readChoices(reads));
        for (const ReadStatus* read : reads.choiceReads())
            QVERIFY(read->isCurrent());
        for (const QString& path : {kYears, kTerms, kClasses, kPeriods, kTeachers})
            QVERIFY2(f.reads(path) == 1, qPrintable(path));
        const TimetableChoices choices = reads.choices();
        QCOMPARE(choices.years.size(), 2);
        QCOMPARE(choices.terms.constFirst().name, QStringLiteral("First Term"));
        QCOMPARE(choices.classes.size(), 2);
        QCOMPARE(choices.classes.constFirst().sections.size(), 2);
        QCOMPARE(choices.periods.constFirst().timeRange(), QStringLiteral("08:00 - 08:45"));
        QCOMPARE(choices.teachers.constFirst().id, QStringLiteral("8"));
        // Reading the pickers' lists does not start the entries; those wait for readEntries.
        QCOMPARE(reads.entries()->phase(), ReadStatus::Phase::Idle);

        TimetableQuery query;
        query.yearId = QStringLiteral("2026");
        query.sectionId = QStringLiteral("31");
        query.termId = QStringLiteral("3");
        QVERIFY(awaitTask(reads.readEntries(query)));
        // The raw query also pins the order of the parameters: term comes before section, although
        // the section was set first above.
        QCOMPARE(f.backend.requestsTo("GET", kTimetable).constLast().rawQuery,
                 QStringLiteral("academic_year=2026&term=3&section=31"));
        QVERIFY(reads.entries()->isCurrent());
        QCOMPARE(reads.entries()->value()->constFirst().subjectName, QStringLiteral("Physics"));
    }

    // A list that could not be read is told in the page's words for that list, with what happened;
    // the other lists are read and offered all the same.
    void aFailedListIsToldInThePagesWords_data() {
        QTest::addColumn<TimetableReads::List>("list");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("years") << TimetableReads::List::Years << QStringList{kYears};
        QTest::newRow("terms") << TimetableReads::List::Terms << QStringList{kTerms};
        QTest::newRow("classes") << TimetableReads::List::Classes << QStringList{kClasses};
        QTest::newRow("periods") << TimetableReads::List::Periods << QStringList{kPeriods};
        // Teachers have a second source, so both paths must fail before the list counts as failed.
        QTest::newRow("teachers, and the staff list after them")
            << TimetableReads::List::Teachers << QStringList{kTeachers, kStaff};
    }
    void aFailedListIsToldInThePagesWords() {
        QFETCH(TimetableReads::List, list);
        QFETCH(QStringList, paths);
        AcademicsReadsFixture f;
        for (const QString& path : paths)
            f.backend.on("GET", path, FakeResponse::json(500, R"({"detail": "Internal server error"})"));
        TimetableReads& reads = f.timetableReads;
        // One failed list does not turn the result false; the failure shows only in that list's
        // own status.
        QVERIFY(readChoices(reads));
        const QList<const ReadStatus*> choiceReads = reads.choiceReads();
        // The enum's value serves as the index here, so choiceReads must keep the order of
        // TimetableReads::List.
        const ReadStatus* failed = choiceReads.at(static_cast<int>(list));
        QCOMPARE(failed->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(failed->failure()->kind, ReadFailureKind::ErrorAnswer);
        const QString told = QStringLiteral("list %1: ").arg(static_cast<int>(list));
        // Being longer than the prefix proves that a reason follows the page's words.
        QVERIFY2(failed->failureReason().startsWith(told) && failed->failureReason().size() > told.size(),
                 qPrintable(failed->failureReason()));
        for (const ReadStatus* read : choiceReads) {
            if (read != failed)
                QVERIFY(read->isCurrent());
        }
    }

    // Without the academics repository every read fails as this computer's failure: no list reads
    // as empty, none stays idle, and nothing is asked of the server.
    void aMissingRepositoryFailsEveryRead() {
        AcademicsReadsFixture f;
        // A separate reader is built on no repository; the fixture is here for its backend, which
        // must see no request by the end.
        TimetableReads reads(nullptr);
        QVERIFY(readChoices(reads));
        QVERIFY(awaitTask(reads.readEntries({})));
        const QString missing =
            QStringLiteral("The academic records service is not available on this computer.");
        const QList<const ReadStatus*> choiceReads = reads.choiceReads();
        // The position in choiceReads is also the number numberedFailure was given, so this loop
        // checks that both orders agree for every list.
        for (int list = 0; list < choiceReads.size(); ++list) {
            const ReadStatus* read = choiceReads.at(list);
            QCOMPARE(read->phase(), ReadStatus::Phase::Failed);
            QCOMPARE(read->failure()->kind, ReadFailureKind::Local);
            QCOMPARE(read->failureReason(), QStringLiteral("list %1: %2").arg(list).arg(missing));
        }
        QCOMPARE(reads.entries()->phase(), ReadStatus::Phase::Failed);
        // The entries are read without a wording function, so their reason stands bare, with no
        // "list" prefix.
        QCOMPARE(reads.entries()->failureReason(), missing);
        QVERIFY(awaitTask(reads.readClassSubjects(QStringLiteral("11"))));
        QCOMPARE(reads.classSubjects()->failureReason(), missing);
        QVERIFY(reads.choices().classes.isEmpty());
        QVERIFY(f.backend.requests().isEmpty());
    }

    // The slot dialog's subjects are the chosen class's: an answer for a class chosen before, or for
    // one no longer chosen, never lands.
    void theClassSubjectsAreTheChosenClasss() {
        AcademicsReadsFixture f;
        TimetableReads& reads = f.timetableReads;
        const auto holdClass = [&f](const QString& classId) {
            // The class id is captured by value because the backend keeps the predicate after this
            // lambda has returned.
            return f.backend.hold([classId](const RecordedRequest& request) {
                return request.path == kClassSubjects && request.queryValue("academic_class") == classId;
            });
        };
        const int held = holdClass(QStringLiteral("12"));
        QCoro::Task<bool> older = reads.readClassSubjects(QStringLiteral("12"));
        // The request for 12 must have reached the backend before 13 is chosen, or the test would
        // not show an older read being overtaken.
        QTRY_COMPARE(f.backend.waitingAt(held), 1);
        // Only 12 is held, so 13 is answered while the older request still waits.
        QVERIFY(awaitTask(reads.readClassSubjects(QStringLiteral("13"))));
        f.backend.release(held);
        QVERIFY(!awaitTask(std::move(older)));
        QVERIFY(reads.classSubjects()->isCurrent());
        QCOMPARE(reads.classSubjects()->value()->constFirst().subjectName, QStringLiteral("Physics 13"));

        // This time no newer class replaces the read: forgetting alone must be enough to drop it,
        // leaving the status idle and not failed.
        const int heldAgain = holdClass(QStringLiteral("14"));
        QCoro::Task<bool> given = reads.readClassSubjects(QStringLiteral("14"));
        QTRY_COMPARE(f.backend.waitingAt(heldAgain), 1);
        reads.forgetClassSubjects();
        f.backend.release(heldAgain);
        QVERIFY(!awaitTask(std::move(given)));
        QCOMPARE(reads.classSubjects()->phase(), ReadStatus::Phase::Idle);
        QVERIFY(!reads.classSubjects()->hasValue());
    }

    // Another school: the reads are forgotten, and the answers asked for under the old school land
    // nowhere when they come.
    void anAnswerOfAPreviousSchoolIsDropped() {
        AcademicsReadsFixture f;
        TimetableReads& reads = f.timetableReads;
        const int held = f.backend.hold([](const RecordedRequest& request) {
            return request.path == kClasses || request.path == kTimetable;
        });
        QCoro::Task<bool> choosing = reads.readChoices(&numberedFailure);
        QCoro::Task<bool> listing = reads.readEntries({});
        // Two requests wait: the classes of readChoices and the timetable of readEntries. The
        // other pickers' lists are not held, so they may already have been answered when forgetAll
        // clears them.
        QTRY_COMPARE(f.backend.waitingAt(held), 2);
        reads.forgetAll();
        for (const ReadStatus* read : reads.all())
            QCOMPARE(read->phase(), ReadStatus::Phase::Idle);
        f.backend.release(held);
        QVERIFY(!awaitTask(std::move(choosing)));
        QVERIFY(!awaitTask(std::move(listing)));
        // Checked again after both tasks have ended, since the idle phases seen above came before
        // the held answers were released.
        QCOMPARE(reads.classes()->phase(), ReadStatus::Phase::Idle);
        QVERIFY(!reads.classes()->hasValue());
        QCOMPARE(reads.entries()->phase(), ReadStatus::Phase::Idle);
        QVERIFY(!reads.entries()->hasValue());
    }
};

// The reads need an event loop but no windows, so the test runs on a core application.
QTEST_GUILESS_MAIN(TimetableReadsTest)
#include "tst_TimetableReads.moc"
