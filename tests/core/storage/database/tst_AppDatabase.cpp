/*
 * Runs the typed queries, writes and watchers of the local database against a real store. One
 * database serves all the tests, and its tables are emptied before each test function and each
 * data row. Writes go in as companions, change-sets whose slots may be absent, present or present
 * with null, and come back as data rows; most tests check what that path keeps, fills in or
 * refuses. Others cover rollback, the order of the outbox and the notices sent after a commit.
 * Calls return tasks, which awaitTask runs to their end before the next step.
 */
#include "support/AwaitTask.h"
#include "support/StoreRows.h"
#include "support/TestAppDir.h"
#include "support/TestStore.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Tenant, student and status are fixed, so attendance rows differ only in their id and date, the
// two things the day and watermark tests look at.
AttendanceTableCompanion mark(const QString& localId, const QDateTime& date) {
    return AttendanceTableCompanion::insert(localId, QStringLiteral("t1"), QStringLiteral("s1"), date,
                                            QStringLiteral("present"));
}

// The roll number also forms the student's id and name: roll "7" gives "s-7" and "Student 7".
// Marks, grade and the other slots with a default stay absent.
ExamMarksTableCompanion marks(const QString& localId, const QString& schedule, const QString& roll) {
    return ExamMarksTableCompanion::insert(
        localId, QStringLiteral("tenant-9"), schedule, QStringLiteral("Midterm"), QStringLiteral("Maths"),
        QStringLiteral("5"), QStringLiteral("B"), QStringLiteral("s-") + roll,
        QStringLiteral("Student ") + roll, roll);
}

// The key goes to the idempotency key, which is unique in the table: a second insert with the same
// key fails, and the rollback test relies on that.
SyncOutboxTableCompanion outbox(const QString& key) {
    return SyncOutboxTableCompanion::insert(QStringLiteral("/exams/marks/bulk/"), QStringLiteral("sched-1"),
                                            key, QStringLiteral(R"({"marks":[]})"),
                                            QStringLiteral("ExamMarksBulk"));
}

// Gives a local time on 10 March 2026 unless another day is passed. Expected values built with it
// match rows read back, since those are local times too.
QDateTime at(int hour, int minute, int second, int ms = 0, QDate day = QDate(2026, 3, 10)) {
    return QDateTime(day, QTime(hour, minute, second, ms));
}

// Sorted, so that a comparison checks which rows came back and not their order. Tests where the
// order matters collect their values themselves.
QStringList localIds(const auto& rows) {
    QStringList ids;
    for (const auto& row : rows)
        ids << row.localId;
    ids.sort();
    return ids;
}
} // namespace

class AppDatabaseTest : public QObject {
    Q_OBJECT

private:
    // Declared before the database, so it is destroyed after it even if cleanupTestCase does not
    // run: members go in reverse order.
    std::unique_ptr<TestAppDir> m_dir;
    TestKeyStore m_keys;
    std::unique_ptr<AppDatabase> m_db;

    AppDatabase& db() { return *m_db; }

private Q_SLOTS:
    // The folder is set up first because the database finds its file through the application's
    // data folder, not through an argument.
    void initTestCase() {
        m_dir = std::make_unique<TestAppDir>();
        m_db = makeTestDatabase(m_keys);
    }
    // The database is closed before its folder goes away, the reverse of the order in
    // initTestCase.
    void cleanupTestCase() {
        m_db.reset();
        m_dir.reset();
    }
    // QTest calls this before each test function and again before each data row. An empty
    // condition matches every row. The outbox's AUTOINCREMENT counter is not set back by a delete,
    // so its ids go on growing between tests and must be taken from the insert, never assumed to
    // start at 1.
    void init() {
        awaitTask(db().transaction([](DatabaseSession& s) {
            s.deleteWhere<SyncOutboxTableData>({});
            s.deleteWhere<StudentsTableData>({});
            s.deleteWhere<AttendanceTableData>({});
            s.deleteWhere<FeeReceiptsTableData>({});
            s.deleteWhere<ExamMarksTableData>({});
            s.deleteWhere<LibraryBooksTableData>({});
            s.deleteWhere<LibraryCirculationTableData>({});
        }));
    }

    // Times are stored as whole seconds, so 10:00:00.750 comes back as 10:00:00. The cut goes
    // towards zero: -1500 ms before the epoch becomes -1 second, not -2.
    void dateTimesAreWholeSecondsReadBackAsLocalTime() {
        StudentsTableCompanion c = sampleStudent("s1");
        c.updatedAt = at(10, 0, 0, 750);
        c.lastSyncedAt = std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(-1500));
        awaitTask(db().insert(c));
        const StudentsTableData row = *awaitTask(db().getStudentById("s1"));
        QCOMPARE(row.updatedAt, at(10, 0, 0));
        QCOMPARE(row.updatedAt.timeSpec(), Qt::LocalTime);
        QCOMPARE(row.lastSyncedAt->toSecsSinceEpoch(), -1);
        QVERIFY(!row.dateOfBirth.has_value());
        // The JSON form has milliseconds although the column has seconds, so the value ends in
        // three zeros.
        QCOMPARE(row.toJson()["updatedAt"].get<qint64>(), at(10, 0, 0).toMSecsSinceEpoch());
        QVERIFY(row.toJson()["dateOfBirth"].is_null());
        QVERIFY(row.toString().startsWith("StudentsTableData(localId: s1, remoteId: null, tenantId: t1"));
    }

    // An absent slot leaves the column to the default of the table, for example 100.0 for the
    // maximum marks and "-" for the grade. A present slot with an empty value writes NULL instead,
    // as for the marks obtained.
    void absentSlotsTakeDefaultsAndPresentNullsWriteNull() {
        ExamMarksTableCompanion c = marks("m1", "sched", "7");
        c.marksObtained = std::optional<double>();
        // Taken in whole seconds like the stored time. With milliseconds, a row written in the
        // same second would seem older than this moment, and the check below would fail.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        awaitTask(db().insert(c));
        const ExamMarksTableData row = awaitTask(db().getExamMarksForSchedule("sched")).front();
        QCOMPARE(row.maxMarks, 100.0);
        QCOMPARE(row.grade, QStringLiteral("-"));
        QCOMPARE(row.tenantId, QStringLiteral("tenant-9")); // the caller's tenant, not a fixed one
        QCOMPARE(row.syncStatus, QStringLiteral("pending_insert"));
        QVERIFY(!row.marksObtained && !row.remoteId && !row.remarks && !row.lastSyncedAt && !row.isDeleted);
        QVERIFY(row.updatedAt.toSecsSinceEpoch() >= before);
        QVERIFY(row.updatedAt.toSecsSinceEpoch() <= QDateTime::currentSecsSinceEpoch());
        QCOMPARE(row.updatedAt.time().msec(), 0);
        QVERIFY(row.toJson()["marksObtained"].is_null());
        // The value must stay a floating-point number in the JSON even when it is whole: 100.0,
        // not the integer 100.
        QVERIFY(row.toJson()["maxMarks"].is_number_float());

        // The insert returns the id of the new row, and the row is read back by that id to see the
        // defaults the table filled in.
        const SyncOutboxTableData queued = [&] {
            const qint64 id = awaitTask(db().insert(outbox("k1")));
            return awaitTask(db().select<SyncOutboxTableData>(Query{col::eq("id", id), {}, {}})).front();
        }();
        QCOMPARE(queued.status, QStringLiteral("queued"));
        QCOMPARE(queued.httpMethod, QStringLiteral("POST"));
        QCOMPARE(queued.retryCount, 0);
        QVERIFY(!queued.lastError);
        QVERIFY(queued.createdAt.toSecsSinceEpoch() >= before);
        QCOMPARE(queued.toJson()["createdAt"].get<qint64>(), queued.createdAt.toSecsSinceEpoch() * 1000);
        // The JSON keeps the order of the columns. An object sorted by key would begin with
        // "createdAt", not with "id".
        QCOMPARE(queued.toJson().begin().key(), std::string("id"));
    }

    // The variant picks which companion is built and which slot is taken out; the expected line is
    // the last one of the error text.
    void validationRefusesBeforeWriting_data() {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("expectedLine");
        QTest::newRow("missing tenant") << 0 << "• tenantId: This value was required, but isn't present\n";
        QTest::newRow("missing roll number")
            << 1 << "• rollNumber: This value was required, but isn't present\n";
        QTest::newRow("outbox without payload")
            << 2 << "• payloadJson: This value was required, but isn't present\n";
    }
    // Each variant starts from a complete change-set and removes one required slot, so the message
    // has that one thing to report. Variant 1 goes through insertOrUpdate, which must validate as
    // strictly as a plain insert. QFAIL leaves the function, so the counts below are checked only
    // after a refusal.
    void validationRefusesBeforeWriting() {
        QFETCH(int, variant);
        QFETCH(QString, expectedLine);
        try {
            if (variant == 0) {
                StudentsTableCompanion c = sampleStudent("s1");
                c.tenantId.reset();
                awaitTask(db().insert(c));
            } else if (variant == 1) {
                ExamMarksTableCompanion c = marks("m1", "sched", "1");
                c.rollNumber.reset();
                awaitTask(db().insertOrUpdate(c));
            } else {
                SyncOutboxTableCompanion c = outbox("k");
                c.payloadJson.reset();
                awaitTask(db().insert(c));
            }
            QFAIL("the change-set was accepted");
        } catch (const InvalidDataException& error) {
            QVERIFY2(error.message().startsWith("Sorry, "), qPrintable(error.message()));
            QVERIFY(error.message().contains(" cannot be used for that because: \n"));
            QVERIFY2(error.message().endsWith(expectedLine), qPrintable(error.message()));
        }
        // The three counts are added up so that one check serves each variant: whichever table was
        // the target, the sum is 0 only if nothing was written.
        QCOMPARE(awaitTask(db().count<StudentsTableData>()) + awaitTask(db().count<ExamMarksTableData>()) +
                     awaitTask(db().count<SyncOutboxTableData>()),
                 0);
    }

    // Calls the validation directly with raw column values, where an explicit null can be given
    // for a column that allows none. The default of the status column helps only when the column
    // is left out; a null given for it is refused like one for the amount. The last argument says
    // whether the values are meant for an insert.
    void nullInNotNullColumnIsRefusedEvenWithADefault() {
        const FeeReceiptsTable& table = db().feeReceiptsTable();
        ColumnMap values = {
            {"local_id", QString("r1")}, {"sync_status", SqlValue()}, {"amount_paid", SqlValue()}};
        try {
            table.validateIntegrity(values, "FeeReceiptsTableCompanion(...)", true);
            QFAIL("accepted");
        } catch (const InvalidDataException& error) {
            const QString message = error.message();
            QVERIFY(message.contains(
                "• amountPaid: This column is not nullable and doesn't have a default value. Null "
                "fields thus can't be inserted.\n"));
            QVERIFY(message.contains("• syncStatus: This column is not nullable"));
            QVERIFY(message.contains("• tenantId: This value was required"));
            QVERIFY(message.indexOf("tenantId") < message.indexOf("amountPaid")); // table order
        }
        // An update only checks the slots it has.
        FeeReceiptsTableCompanion partial;
        partial.syncStatus = QStringLiteral("synced");
        table.validateIntegrity(partial, false);
        // The same change-set that passes as an update is refused as an insert, because the
        // required columns are now demanded.
        QVERIFY_THROWS_EXCEPTION(InvalidDataException, table.validateIntegrity(partial, true));
    }

    // On a conflict with an existing id, only the slots that are present overwrite the row. The
    // first name is replaced, the present null clears the photo path, and the absent remote id and
    // date of birth keep the 5 and the date from the first insert.
    void insertOrUpdateWritesOnlyPresentColumns() {
        StudentsTableCompanion original = sampleStudent("s1", 5);
        original.photoPath = std::optional<QString>(QStringLiteral("/p.png"));
        original.dateOfBirth = std::optional<QDateTime>(at(0, 0, 0));
        awaitTask(db().insert(original));
        // Validated as an insert, so the required slots are there; remote id and date of birth are absent.
        StudentsTableCompanion change = sampleStudent("s1");
        // Takes the slot out altogether. A present null here would overwrite the stored 5.
        change.remoteId.reset();
        change.firstName = QStringLiteral("Meera");
        change.photoPath = std::optional<QString>(); // present null
        awaitTask(db().insertOrUpdate(change));
        const StudentsTableData row = *awaitTask(db().getStudentById("s1"));
        QCOMPARE(row.firstName, QStringLiteral("Meera"));
        QCOMPARE(row.remoteId, std::optional<qint64>(5));
        QCOMPARE(row.dateOfBirth, std::optional<QDateTime>(at(0, 0, 0)));
        QVERIFY(!row.photoPath);

        // The attendance conflict path: a row's change-set with only remarks replaced.
        awaitTask(db().insert(mark("a1", at(9, 0, 0))));
        AttendanceTableData stored = *awaitTask(db().getAttendanceById("a1"));
        AttendanceTableCompanion back = stored.toCompanion();
        // Columns that are null in the row become absent slots, not present nulls, so writing the
        // change-set back cannot erase a value that was filled in meanwhile.
        QVERIFY(!back.remoteId && !back.remarks && !back.lastSyncedAt && !back.rowid);
        QCOMPARE(*back.syncStatus, QStringLiteral("pending_insert"));
        back.remarks = std::optional<QString>(QStringLiteral("[Conflict: Server has late] "));
        awaitTask(db().insertOrUpdate(back));
        const AttendanceTableData merged = *awaitTask(db().getAttendanceById("a1"));
        QCOMPARE(merged.remarks, std::optional<QString>("[Conflict: Server has late] "));
        // The expected row is the earlier one with only the remarks exchanged; the equality below
        // then proves that no other column changed.
        AttendanceTableData expected = stored;
        expected.remarks = merged.remarks;
        QCOMPARE(merged, expected);
        // Equal rows must hash alike, or they could not serve as keys in a QHash or QSet.
        QCOMPARE(qHash(merged), qHash(expected));
        QVERIFY(!(merged == stored));
    }

    // The update returns the number of rows it matched: 1 for a known id and 0 for an unknown one,
    // which is no error.
    void updateTouchesOnlyMatchingRowsAndPresentSlots() {
        awaitTask(db().insert(sampleStudent("s1")));
        awaitTask(db().insert(sampleStudent("s2")));
        StudentsTableCompanion synced;
        synced.remoteId = std::optional<qint64>(42);
        synced.syncStatus = QStringLiteral("synced");
        synced.lastSyncedAt = std::optional<QDateTime>(at(12, 0, 0));
        QCOMPARE(awaitTask(db().update(synced, col::eq("local_id", QString("s1")))), 1);
        QCOMPARE(awaitTask(db().update(synced, col::eq("local_id", QString("nobody")))), 0);
        // The empty condition would match both students, but with no slot present there is nothing
        // to set, so the answer is 0 and no row is written.
        QCOMPARE(awaitTask(db().update(StudentsTableCompanion{}, {})), 0);
        const StudentsTableData one = *awaitTask(db().getStudentById("s1"));
        QCOMPARE(one.remoteId, std::optional<qint64>(42));
        QCOMPARE(one.firstName, QStringLiteral("Asha"));
        QVERIFY(!awaitTask(db().getStudentById("s2"))->remoteId);

        // Bulk completion of pending exam marks, across schedules.
        awaitTask(db().insert(marks("m1", "a", "1")));
        awaitTask(db().insert(marks("m2", "b", "2")));
        ExamMarksTableCompanion done;
        done.syncStatus = QStringLiteral("synced");
        done.lastSyncedAt = std::optional<QDateTime>(at(13, 0, 0));
        // Both rows still have the default status "pending_insert", so the condition finds them
        // although they belong to different schedules, "a" and "b".
        QCOMPARE(awaitTask(db().update(
                     done, col::isIn("sync_status", {QString("pending_insert"), QString("pending_update")}))),
                 2);
    }

    // Whatever time of the day is asked for, the answer must cover that whole day; midnight is the
    // case that could slip into the day before.
    void attendanceDayBounds_data() {
        QTest::addColumn<QDateTime>("asked");
        QTest::newRow("morning") << at(8, 30, 0);
        QTest::newRow("late evening") << at(23, 0, 0);
        QTest::newRow("midnight") << at(0, 0, 0);
    }
    // The day runs from 00:00:00 to 23:59:59, both included. The mark at 23:59:59.900 belongs to
    // it because the fraction is dropped on storing. Midnight of the next day and 23:59:59 of the
    // day before stay out, as does the row flagged as deleted.
    void attendanceDayBounds() {
        QFETCH(QDateTime, asked);
        const QDate day(2026, 3, 10);
        awaitTask(db().batch([&](Batch& b) {
            b.insert(mark("start", at(0, 0, 0)));
            b.insert(mark("end", at(23, 59, 59)));
            b.insert(mark("end-fraction", at(23, 59, 59, 900)));
            b.insert(mark("next-day", at(0, 0, 0, 0, day.addDays(1))));
            b.insert(mark("day-before", at(23, 59, 59, 0, day.addDays(-1))));
            AttendanceTableCompanion deleted = mark("deleted", at(12, 0, 0));
            deleted.isDeleted = true;
            b.insert(deleted);
        }));
        QCOMPARE(localIds(awaitTask(db().getAttendanceForDate(asked))),
                 (QStringList{"end", "end-fraction", "start"}));
        // The deleted flag hides a row from the list of the day only; a lookup by id still finds
        // it.
        QVERIFY(awaitTask(db().getAttendanceById("deleted")).has_value());
    }

    // Roll numbers are text, so they are sorted character by character and "10" comes before "2".
    // The deleted row with roll 11 and the row of the other schedule are left out.
    void examMarksComeBackInTextOrderOfRollNumbers() {
        awaitTask(db().batch([](Batch& b) {
            b.insertAllOnConflictUpdate(
                QList<ExamMarksTableCompanion>{marks("m2", "s", "2"), marks("m10", "s", "10"),
                                               marks("m1", "s", "1"), marks("x", "other", "0")});
            ExamMarksTableCompanion deleted = marks("gone", "s", "11");
            deleted.isDeleted = true;
            b.insert(deleted);
        }));
        QStringList rolls;
        for (const ExamMarksTableData& row : awaitTask(db().getExamMarksForSchedule("s")))
            rolls << row.rollNumber;
        QCOMPARE(rolls, (QStringList{"1", "10", "2"}));
    }

    // The watermark is the highest last-synced time in a table, and nothing if there is no row or
    // no row with a time. Deleted rows count: the 11:00 comes from one, while the list of students
    // leaves that same row out.
    void watermarksTakeTheNewestLastSyncedAt() {
        QVERIFY(!awaitTask(db().getLatestStudentWatermark()));
        awaitTask(db().insert(sampleStudent("never")));
        QVERIFY(!awaitTask(db().getLatestStudentWatermark())); // only NULLs: none
        StudentsTableCompanion older = sampleStudent("older");
        older.lastSyncedAt = std::optional<QDateTime>(at(9, 0, 0));
        StudentsTableCompanion newest = sampleStudent("newest-deleted");
        newest.lastSyncedAt = std::optional<QDateTime>(at(11, 0, 0));
        newest.isDeleted = true;
        awaitTask(db().insert(older));
        awaitTask(db().insert(newest));
        QCOMPARE(awaitTask(db().getLatestStudentWatermark()), std::optional<QDateTime>(at(11, 0, 0)));
        QCOMPARE(localIds(awaitTask(db().getAllStudents())), (QStringList{"never", "older"}));

        AttendanceTableCompanion synced = mark("a", at(8, 0, 0));
        synced.lastSyncedAt = std::optional<QDateTime>(at(7, 0, 0));
        awaitTask(db().insert(synced));
        // The result is the time of the sync, 7:00, and not the date of the mark, 8:00. Each table
        // has its own watermark, so the fee receipts still have none.
        QCOMPARE(awaitTask(db().getLatestAttendanceWatermark()), std::optional<QDateTime>(at(7, 0, 0)));
        QVERIFY(!awaitTask(db().getLatestFeeReceiptWatermark()));
    }

    // The table accepts two students with the same remote id, as the second insert shows. The
    // lookup returns nothing for an unknown id, but throws when two rows match instead of picking
    // one of them.
    void lookupsByRemoteIdFailOnDuplicates() {
        awaitTask(db().insert(sampleStudent("a", 7)));
        QCOMPARE(awaitTask(db().getStudentByRemoteId(7))->localId, QStringLiteral("a"));
        QVERIFY(!awaitTask(db().getStudentByRemoteId(8)));
        QVERIFY(!awaitTask(db().getStudentById("missing")));
        awaitTask(db().insert(sampleStudent("b", 7)));
        QVERIFY_THROWS_EXCEPTION(StoreException, awaitTask(db().getStudentByRemoteId(7)));

        FeeReceiptsTableCompanion receipt;
        receipt.localId = QStringLiteral("r1");
        receipt.remoteId = std::optional<qint64>(3);
        receipt.tenantId = QStringLiteral("t1");
        receipt.receiptNumber = QStringLiteral("RC-1");
        receipt.studentLocalId = QStringLiteral("a");
        receipt.amountPaid = 1500;
        receipt.paymentMode = QStringLiteral("cash");
        receipt.paymentDate = at(10, 0, 0);
        receipt.cashierUsername = QStringLiteral("cashier");
        receipt.syncStatus = QStringLiteral("synced");
        awaitTask(db().insertOrUpdate(receipt));
        const FeeReceiptsTableData stored = *awaitTask(db().getFeeReceiptByRemoteId(3));
        // Given as the integer 1500, the amount is held as a floating-point number and compares as
        // 1500.0.
        QCOMPARE(stored.amountPaid, 1500.0);
        QVERIFY(stored.toJson()["amountPaid"].is_number());
        QCOMPARE(awaitTask(db().getFeeReceiptById("r1")), std::optional<FeeReceiptsTableData>(stored));
        // The receipt has remote id 3, but ids are looked up within one table, so attendance finds
        // nothing.
        QVERIFY(!awaitTask(db().getAttendanceByRemoteId(3)));
    }

    // Whatever makes the body fail, a database error or an exception of its own, the writes before
    // it are undone and the exception reaches the caller.
    void failedTransactionLeavesNothingBehind() {
        awaitTask(db().insert(outbox("dup")));
        QVERIFY_THROWS_EXCEPTION(SqliteException, awaitTask(db().transaction([](DatabaseSession& s) {
                                     s.insertOrUpdate(marks("m1", "s", "1"));
                                     s.insertOrUpdate(marks("m2", "s", "2"));
                                     s.insert(outbox("dup")); // unique idempotency key
                                 })));
        // Both marks were written before the duplicate key failed, so a count of 0 shows that they
        // were rolled back and not merely never reached.
        QCOMPARE(awaitTask(db().count<ExamMarksTableData>()), 0);
        QCOMPARE(awaitTask(db().count<SyncOutboxTableData>()), 1);

        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(db().batch([](Batch& b) {
                                     b.insert(marks("m3", "s", "3"));
                                     throw std::runtime_error("the body failed");
                                 })));
        QCOMPARE(awaitTask(db().count<ExamMarksTableData>()), 0);

        // A nested transaction that fails rolls back only itself.
        const int kept = awaitTask(db().transaction([](DatabaseSession& s) {
            s.insert(marks("m4", "s", "4"));
            // The inner exception is caught within the outer body; if it got out, the outer
            // transaction would fail as well. What remains is m4, so the count is 1.
            try {
                s.transaction([](DatabaseSession& inner) {
                    inner.insert(marks("m5", "s", "5"));
                    throw std::runtime_error("inner");
                });
            } catch (const std::runtime_error&) {
            }
            return static_cast<int>(s.count<ExamMarksTableData>());
        }));
        QCOMPARE(kept, 1);
    }

    void outboxIsReadOldestFirstThenById() {
        // Ids run against the times: only created_at first, then id, gives this order.
        auto createdAt = [](const QString& key, const QDateTime& time) {
            SyncOutboxTableCompanion c = outbox(key);
            c.createdAt = time;
            return c;
        };
        // The row with the latest time gets the lowest id and the one with the earliest time the
        // highest, so sorting by id alone would turn the list round.
        const qint64 newest = awaitTask(db().insert(createdAt("newest", at(10, 0, 0))));
        const qint64 sameSecondFirst = awaitTask(db().insert(createdAt("a", at(9, 0, 0))));
        const qint64 sameSecondProcessing = awaitTask(db().insert(createdAt("b", at(9, 0, 0))));
        const qint64 sameSecondLast = awaitTask(db().insert(createdAt("c", at(9, 0, 0))));
        const qint64 oldest = awaitTask(db().insert(createdAt("oldest", at(8, 0, 0))));
        SyncOutboxTableCompanion processing;
        // A row being processed is no longer queued and must be missing from the list, although
        // its time lies between those of its neighbours.
        processing.status = OutboxStatus::processing;
        QCOMPARE(awaitTask(db().updateOutboxRow(sameSecondProcessing, processing)), 1);

        QList<qint64> ids;
        for (const SyncOutboxTableData& row : awaitTask(db().getQueuedOutboxRows()))
            ids << row.id;
        // The 8:00 row leads, the two remaining 9:00 rows follow by id, and 10:00 comes last.
        QCOMPARE(ids, (QList<qint64>{oldest, sameSecondFirst, sameSecondLast, newest}));
        QCOMPARE(awaitTask(db().deleteOutboxRow(sameSecondFirst)), 1);
        QCOMPARE(awaitTask(db().getQueuedOutboxRows()).size(), 3);
    }

    // A watcher reads its query again after a commit that touched its table. The spies are
    // connected before the event loop runs, so that the first result is not missed.
    void watchedQueriesFollowCommittedWrites() {
        auto count = db().watchQueuedOutboxCount();
        auto rows = db().watchSelect<StudentsTableData>(Query{});
        QSignalSpy counted(count.get(), &QueryWatcher::updated);
        QSignalSpy listed(rows.get(), &QueryWatcher::updated);
        QSignalSpy written(&db(), &AppDatabase::tablesUpdated);
        QVERIFY(counted.wait(kLoadedMachineWaitMs));
        QCOMPARE(*count->value(), 0);

        const qint64 id = awaitTask(db().insert(outbox("w1")));
        QVERIFY(counted.wait(kLoadedMachineWaitMs));
        QCOMPARE(*count->value(), 1);
        // The signal's argument is the set of names of the written tables.
        QCOMPARE(written.last().first().value<QSet<QString>>(), QSet<QString>{"sync_outbox_table"});

        // A rolled-back transaction tells nobody; a committed one tells once, with every table.
        const int writesBefore = written.count();
        // The exception arrives only after the rollback, so the number of signals can be compared
        // at once without waiting.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(db().transaction([](DatabaseSession& s) {
                                     s.insert(outbox("w2"));
                                     throw std::runtime_error("rolled back");
                                 })));
        QCOMPARE(written.count(), writesBefore);
        awaitTask(db().transaction([](DatabaseSession& s) {
            s.insert(sampleStudent("s1"));
            s.insert(sampleStudent("s2"));
            s.insert(outbox("w3"));
        }));
        QCOMPARE(written.count(), writesBefore + 1);
        QCOMPARE(written.last().first().value<QSet<QString>>(),
                 (QSet<QString>{"sync_outbox_table", "students_table"}));
        // The watchers refresh on their own after the commit, so these checks poll. Two rows are
        // queued, w1 and w3; w2 was rolled back. Until the list has a value, -1 stands in for its
        // size.
        QTRY_COMPARE(*count->value(), 2);
        QTRY_COMPARE(rows->value() ? rows->value()->size() : -1, 2);

        SyncOutboxTableCompanion failed;
        failed.status = OutboxStatus::failed;
        awaitTask(db().updateOutboxRow(id, failed));
        // Changing the status takes w1 out of the queued rows, so the watcher must follow updates
        // as well as inserts; only w3 is left.
        QTRY_COMPARE(*count->value(), 1);
    }

    void libraryTablesKeepTheirDefaultsAndConstraints() {
        // Written as plain SQL naming five columns, so the values of the others come from the
        // table's own defaults and not from a companion.
        awaitTask(db().transaction([](DatabaseSession& s) {
            Statement insert = s.connection().prepare("INSERT INTO library_books_table (local_id, tenant_id, "
                                                      "barcode, title, author) VALUES (?, ?, ?, ?, ?)");
            const QStringList values = {"b1", "t1", "BC-1", "Title", "Author"};
            for (int i = 0; i < values.size(); ++i)
                insert.bindText(i + 1, values[i]);
            insert.step();
        }));
        const LibraryBooksTableData book = awaitTask(db().select<LibraryBooksTableData>()).front();
        QCOMPARE(book.totalCopies, 1);
        QCOMPARE(book.availableCopies, 1);
        QCOMPARE(book.syncStatus, QStringLiteral("synced"));
        QVERIFY(!book.isDeleted);
        try {
            awaitTask(db().transaction([](DatabaseSession& s) {
                s.connection().execute(
                    "INSERT INTO library_books_table (local_id, tenant_id, barcode, title, author) VALUES "
                    "('b2', 't1', 'BC-1', 'Other', 'Someone')");
            }));
            QFAIL("a second book took the same barcode");
        } catch (const SqliteException& error) {
            // This is the extended code, which tells a unique conflict from other constraint
            // failures: 19 for a constraint plus 8 times 256 makes 2067.
            QCOMPARE(error.code(), 2067); // SQLITE_CONSTRAINT_UNIQUE
        }
        QCOMPARE(awaitTask(db().count<LibraryBooksTableData>()), 1);

        LibraryCirculationTableCompanion loan;
        loan.localId = QStringLiteral("l1");
        loan.tenantId = QStringLiteral("t1");
        loan.bookBarcode = QStringLiteral("BC-1");
        loan.bookTitle = QStringLiteral("Title");
        loan.studentLocalId = QStringLiteral("s1");
        loan.studentName = QStringLiteral("Asha");
        loan.studentAdmissionNumber = QStringLiteral("A-1");
        loan.issueDate = at(9, 0, 0);
        loan.dueDate = at(9, 0, 0, 0, QDate(2026, 3, 24));
        awaitTask(db().insert(loan));
        const LibraryCirculationTableData stored =
            awaitTask(db().select<LibraryCirculationTableData>()).front();
        QCOMPARE(stored.status, QStringLiteral("issued"));
        QCOMPARE(stored.syncStatus, QStringLiteral("pending_insert"));
        QVERIFY(!stored.returnDate);

        LibraryCirculationTableCompanion synced;
        // A present null: the slot takes part in the update, unlike one that was never set. No
        // loan has the id, so the statement runs and changes nothing.
        synced.remoteId = std::optional<qint64>();
        synced.syncStatus = QStringLiteral("synced");
        QCOMPARE(awaitTask(db().update(synced, col::eq("local_id", QString("no-such-loan")))), 0);
    }

    // The prefix "o" selects the columns of one table from a joined row, so "status" is looked up
    // as "o.status". The nullable last error is not in the row and reads as no value, while a
    // missing column that allows no null throws. The stored time counts seconds: 60 is one minute
    // after the epoch.
    void mapReadsRowsByColumnName() {
        const SqlRow values = {{"o.id", qint64(4)},
                               {"o.idempotency_key", QString("k")},
                               {"o.endpoint", QString("/x/")},
                               {"o.http_method", QString("POST")},
                               {"o.entity_name", QString("Student")},
                               {"o.entity_local_id", QString("s1")},
                               {"o.payload_json", QString("{}")},
                               {"o.status", QString("queued")},
                               {"o.retry_count", qint64(0)},
                               {"o.created_at", qint64(60)}};
        const SyncOutboxTableData row = db().syncOutboxTable().map(values, "o");
        QCOMPARE(row.targetEntity, QStringLiteral("Student"));
        QVERIFY(!row.lastError);
        QCOMPARE(row.createdAt, QDateTime::fromSecsSinceEpoch(60));
        SqlRow missing = values;
        missing.remove("o.status");
        QVERIFY_THROWS_EXCEPTION(StoreException, db().syncOutboxTable().map(missing, "o"));
        QVERIFY(
            outbox("k").toString().startsWith("SyncOutboxTableCompanion(id: <absent>, idempotencyKey: k"));
        // The outbox has no separate rowid slot because its integer primary key is SQLite's rowid.
        // Students have a text key, so their companion lists the rowid beside it.
        QVERIFY(!outbox("k").toString().contains("rowid"));
        QVERIFY(sampleStudent("s").toString().endsWith("rowid: <absent>)"));
    }
};

QTEST_GUILESS_MAIN(AppDatabaseTest)
#include "tst_AppDatabase.moc"
