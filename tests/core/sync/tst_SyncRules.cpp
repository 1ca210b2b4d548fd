/*
 * These tests pin the pure rules of the sync code, feeding in small values and comparing plain
 * results, with no network or database in play. The larger rules are table driven: a _data slot
 * fills the rows and the slot of the same name runs once for each row. The tables cover which side
 * wins a merge, how a stored endpoint becomes an address, what a push answer means for the outbox
 * pass, and how strictly a pulled record is read. Records are parsed from JSON text through one
 * small helper, so those tests use the real parser. No state is shared between tests.
 */
#include "app/FeatureOutboxTargets.h"
#include "core/network/WireDocument.h"
#include "core/sync/ConflictResolver.h"
#include "core/sync/DeltaRecord.h"
#include "core/sync/OutboxReplay.h"
#include "core/sync/PullWorker.h"
#include "core/sync/SyncStatus.h"

#include <QTest>

using json = nlohmann::ordered_json;

namespace {
// A record as the pull reads it: parsed off the wire and read in place.
struct WireRecord {
    // The parse result is dereferenced at once, so the text must be valid JSON. QByteArray(text)
    // copies the characters, which lets a caller pass a short-lived pointer such as the one from
    // qPrintable.
    explicit WireRecord(const char* text)
        : document(*WireDocument::parse(QByteArray(text)))
        , record(document.root()) {}
    // The document must stay declared before the record: members are built in declaration order,
    // and the record is made from document.root().
    WireDocument document;
    DeltaRecord record;
};
} // namespace
using OutboxReplay::PushOutcome;

// Both optional types are used as column types in the tables below, so the meta type system has to
// know them.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)

// The pure rules of the synchronisation: merge decisions, endpoints, outcomes, record reading.
class SyncRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The local mark survives only when three things hold together: a local row exists, its status
    // differs from the server's, and its sync status is a pending one. Each of the first three
    // rows breaks one of these conditions and expects the server's value; the last two rows meet
    // them all.
    void attendanceMerge_data() {
        QTest::addColumn<bool>("hasLocal");
        QTest::addColumn<QString>("localStatus");
        QTest::addColumn<QString>("localSyncStatus");
        QTest::addColumn<QString>("serverStatus");
        QTest::addColumn<bool>("keepsLocal");
        QTest::newRow("no local row") << false << ""
                                      << ""
                                      << "late" << false;
        // "Present" and "present" count as the same status, so there is no conflict to keep even
        // though the local row is still waiting to be pushed.
        QTest::newRow("same status, other case") << true << "Present"
                                                 << "pending_insert"
                                                 << "present" << false;
        QTest::newRow("local synced") << true << "absent"
                                      << "synced"
                                      << "late" << false;
        // Here the unsent local "absent" meets the server's "late". Applying the server would lose
        // a mark that was never delivered, so the local one stays and is flagged as a conflict.
        QTest::newRow("pending insert differs") << true << "absent"
                                                << "pending_insert"
                                                << "late" << true;
        QTest::newRow("pending update differs") << true << "absent"
                                                << "pending_update"
                                                << "present" << true;
    }
    void attendanceMerge() {
        QFETCH(bool, hasLocal);
        QFETCH(QString, localStatus);
        QFETCH(QString, localSyncStatus);
        QFETCH(QString, serverStatus);
        QFETCH(bool, keepsLocal);
        // The optional stays empty when there is no local row. The empty strings in that table row
        // are fillers and never reach the resolver, which keeps "no row" distinct from a row with
        // empty texts.
        std::optional<LocalAttendanceMark> local;
        if (hasLocal)
            local = LocalAttendanceMark{localStatus, localSyncStatus};
        const auto action = ConflictResolver().resolveAttendanceConflict(local, serverStatus);
        QCOMPARE(action, keepsLocal ? AttendanceMergeAction::keepLocalWithConflict
                                    : AttendanceMergeAction::applyServer);
    }

    // The note is a prefix of the remarks with one blank after its closing bracket. A note already
    // at the front is replaced, not stacked, so repeated pulls of the same conflict leave the text
    // at the same length.
    void conflictNoteIsAddedOnce_data() {
        QTest::addColumn<QString>("serverStatus");
        QTest::addColumn<std::optional<QString>>("remarks");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no remarks") << "late" << std::optional<QString>() << "[Conflict: Server has late] ";
        QTest::newRow("plain remarks")
            << "late" << std::optional<QString>("sick") << "[Conflict: Server has late] sick";
        QTest::newRow("same note again")
            << "late" << std::optional<QString>("[Conflict: Server has late] sick")
            << "[Conflict: Server has late] sick";
        // The leading note names the old status "late" while the server now says "present". The
        // old note is taken off, "sick" is kept, and the new note goes in front.
        QTest::newRow("note of an older status")
            << "present" << std::optional<QString>("[Conflict: Server has late] sick")
            << "[Conflict: Server has present] sick";
        // The status itself contains "] ", the same characters that end a note. Cutting the old
        // note at the first "] " would leave "y] sick" and give "[Conflict: Server has x] y] y]
        // sick", so the note of the current status has to be recognised as a whole.
        QTest::newRow("status holding the end mark")
            << "x] y" << std::optional<QString>("[Conflict: Server has x] y] sick")
            << "[Conflict: Server has x] y] sick";
        // Only a note at the very start counts as one. The same words further in belong to the
        // remarks, so they are left alone and a new note is put before "see".
        QTest::newRow("bracket later in the remarks")
            << "late" << std::optional<QString>("see [Conflict: Server has late] ")
            << "[Conflict: Server has late] see [Conflict: Server has late] ";
    }
    void conflictNoteIsAddedOnce() {
        QFETCH(QString, serverStatus);
        QFETCH(std::optional<QString>, remarks);
        QFETCH(QString, expected);
        const QString once = ConflictResolver::conflictRemarks(serverStatus, remarks);
        QCOMPARE(once, expected);
        // The result is fed back in with the same status and must not change. This makes every row
        // a check of repetition, not just the one that begins with a finished note.
        QCOMPARE(ConflictResolver::conflictRemarks(serverStatus, once), expected);
    }

    // An endpoint that begins with the server's API path is turned into a full address, one that
    // is relative to the base URL is returned unchanged, and a complete address is not touched.
    void endpointResolution_data() {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("expected");
        QTest::newRow("relative endpoint stays relative") << "/attendance/bulk/"
                                                          << "http://127.0.0.1:8000/api/v1/"
                                                          << "/attendance/bulk/";
        // The base URL already ends in /api/v1/. Appending this endpoint to it as a relative path
        // would repeat that part, so the result contains /api/v1/ once.
        QTest::newRow("full server path goes to the origin")
            << "/api/v1/examinations/marks/bulk/"
            << "http://127.0.0.1:8000/api/v1/"
            << "http://127.0.0.1:8000/api/v1/examinations/marks/bulk/";
        QTest::newRow("without its leading slash") << "api/v1/attendance/bulk/"
                                                   << "https://school.example/api/v1/"
                                                   << "https://school.example/api/v1/attendance/bulk/";
        QTest::newRow("server mounted below a path") << "/api/v1/attendance/bulk/"
                                                     << "https://host.example/erp/api/v1/"
                                                     << "https://host.example/erp/api/v1/attendance/bulk/";
        // The endpoint must start with the API path to be treated as a full server path. An "api"
        // segment further along, as in /reports/api/x/, does not count.
        QTest::newRow("an api word inside a relative path") << "/reports/api/x/"
                                                            << "https://host.example/api/v1/"
                                                            << "/reports/api/x/";
        QTest::newRow("an absolute address is left alone") << "https://other.example/api/v1/x/"
                                                           << "https://host.example/api/v1/"
                                                           << "https://other.example/api/v1/x/";
    }
    void endpointResolution() {
        QFETCH(QString, endpoint);
        QFETCH(QString, baseUrl);
        QFETCH(QString, expected);
        QCOMPARE(OutboxReplay::resolveEndpoint(endpoint, baseUrl), expected);
    }

    // An id is taken only from a JSON integer inside an object: "id" is looked at first, then
    // "remote_id". Anything else gives no id rather than a converted or guessed one.
    void remoteIdOfAnAnswer_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("integer id") << R"({"id": 42})" << std::optional<qint64>(42);
        // The text "42" is passed over instead of being converted, and the search goes on to
        // remote_id, which gives 7.
        QTest::newRow("text id, integer remote_id")
            << R"({"id": "42", "remote_id": 7})" << std::optional<qint64>(7);
        QTest::newRow("only a text id") << R"({"id": "42"})" << std::optional<qint64>();
        // The parser stores 42.0 as a floating-point number, so it is not an integer id although
        // its value is whole.
        QTest::newRow("real id") << R"({"id": 42.0})" << std::optional<qint64>();
        QTest::newRow("array body") << R"([{"id": 42}])" << std::optional<qint64>();
        QTest::newRow("empty body") << "null" << std::optional<qint64>();
    }
    void remoteIdOfAnAnswer() {
        QFETCH(QString, body);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(OutboxReplay::remoteIdFrom(json::parse(body.toStdString())), expected);
    }

    // Codes 200 and 201 mean delivered, while other answers put the entry back without ending the
    // pass. Of the client errors, 400 and 422 refuse the entry and let the pass go on, since the
    // fault lies with that entry. 401, 404, 500 and status 0 requeue it and stop the pass.
    void outcomeTable_data() {
        QTest::addColumn<int>("kind"); // 0 answer, 1 client error, 2 other failure
        QTest::addColumn<int>("status");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("stops");
        QTest::addColumn<QString>("lastError");
        const auto none = std::optional<QString>();
        // The enum values are stored as int, so the column needs no meta type of its own; the test
        // casts the result in the same way.
        const int delivered = int(PushOutcome::Kind::delivered);
        const int requeued = int(PushOutcome::Kind::requeued);
        const int refused = int(PushOutcome::Kind::refused);
        QTest::newRow("200") << 0 << 200 << none << delivered << false << "";
        QTest::newRow("201") << 0 << 201 << none << delivered << false << "";
        QTest::newRow("204") << 0 << 204 << none << requeued << false << "Unexpected response code 204";
        QTest::newRow("202") << 0 << 202 << none << requeued << false << "Unexpected response code 202";
        QTest::newRow("400") << 1 << 400 << std::optional<QString>("Bad") << refused << false << "Bad";
        QTest::newRow("422 without message") << 1 << 422 << none << refused << false << "Network error";
        QTest::newRow("401") << 1 << 401 << std::optional<QString>("Unauthorised") << requeued << true
                             << "Unauthorised";
        QTest::newRow("404") << 1 << 404 << none << requeued << true << "Network error";
        QTest::newRow("500") << 1 << 500 << std::optional<QString>("Server") << requeued << true << "Server";
        QTest::newRow("time-out") << 1 << 0 << std::optional<QString>("timed out") << requeued << true
                                  << "timed out";
        // A message that is present but empty is treated like a missing one, so the stored error
        // is never blank after a failure.
        QTest::newRow("empty message")
            << 1 << 0 << std::optional<QString>("") << requeued << true << "Network error";
        QTest::newRow("store failure") << 2 << 0 << none << requeued << true << "disk I/O error";
    }
    void outcomeTable() {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(std::optional<QString>, message);
        QFETCH(int, outcome);
        QFETCH(bool, stops);
        QFETCH(QString, lastError);
        // The kind column selects the function under test. For kind 2 the status and message
        // columns are unused, and the literal passed here must match the lastError text of the
        // "store failure" row.
        const PushOutcome result = kind == 0 ? OutboxReplay::outcomeOfAnswer(status)
                                   : kind == 1
                                       ? OutboxReplay::outcomeOfClientError(status, message)
                                       : OutboxReplay::outcomeOfFailure(QStringLiteral("disk I/O error"));
        QCOMPARE(int(result.kind), outcome);
        QCOMPARE(result.stopsPass, stops);
        QCOMPARE(result.lastError, lastError);
    }

    // The features register every target the outbox knows, the sensitive ones as such; a name is
    // matched exactly.
    void registeredTargets() {
        const OutboxTargets targets = featureOutboxTargets();
        for (const char* name : {"FeeReceipt", "FeePayment", "Attendance", "AttendanceBulk"})
            QVERIFY2(targets.find(QString::fromLatin1(name))->sensitive, name);
        for (const char* name : {"ExamMarksBulk", "ExamMarks", "Student", "LibraryCirculation"})
            QVERIFY2(!targets.find(QString::fromLatin1(name))->sensitive, name);
        // A lower-case spelling finds nothing, and an unknown name is reported as a null pointer.
        QCOMPARE(targets.find(QStringLiteral("feereceipt")), nullptr);
    }

    // Each row sets one field and leaves the others out, so the rows also show that an absent
    // field is accepted by all three reads. A value of the wrong JSON type fails; nothing is
    // converted.
    void recordTypeChecks_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("fails");
        QTest::newRow("integer id") << R"({"id": 17})" << false;
        QTest::newRow("null id") << R"({"id": null})" << false;
        QTest::newRow("text id") << R"({"id": "17"})" << true;
        QTest::newRow("real id") << R"({"id": 17.5})" << true;
        QTest::newRow("numeric updated_at") << R"({"updated_at": 1700000000})" << true;
        QTest::newRow("text amount") << R"({"amount_paid": "15.00"})" << true;
        // The type check looks at the JSON type alone. "yesterday" is a text, as a date field
        // should be, so reading it does not throw although it holds no date.
        QTest::newRow("unparsable date text") << R"({"updated_at": "yesterday"})" << false;
    }
    void recordTypeChecks() {
        QFETCH(QString, record);
        QFETCH(bool, fails);
        const WireRecord wire(qPrintable(record));
        const DeltaRecord& read = wire.record;
        // The three reads share one flag, and the first one to throw skips the rest. That is
        // enough here because no row has more than one bad field.
        bool threw = false;
        try {
            read.remoteId();
            read.dateTime("updated_at", QDateTime());
            read.number("amount_paid", 0);
        } catch (const DeltaRecordError&) {
            threw = true;
        }
        QCOMPARE(threw, fails);
    }

    void recordKeysAndTexts() {
        // With both names present, uuid wins over local_id. The deletion flag is the text "true",
        // which does not count: only the JSON value true marks a record as deleted.
        const WireRecord withUuid(
            R"({"uuid": "u-1", "local_id": "l-1", "is_deleted": "true", "n": 12, "p": 2.5, "o": {"a": [1]}})");
        QCOMPARE(withUuid.record.key(), QStringLiteral("u-1"));
        QVERIFY(!withUuid.record.isDeleted());
        QCOMPARE(withUuid.record.text("n"), QStringLiteral("12"));
        QCOMPARE(withUuid.record.text("p"), QStringLiteral("2.5"));
        // A nested value comes back as compact JSON, so the blank after the colon in the source is
        // gone.
        QCOMPARE(withUuid.record.text("o"), QStringLiteral(R"({"a":[1]})"));
        // A missing field reads as an empty string through text() but as no value through
        // optionalText(), so only the second can tell "absent" from "empty".
        QCOMPARE(withUuid.record.text("missing"), QString());
        QVERIFY(!withUuid.record.optionalText("missing"));
        // A null uuid counts as absent and the key falls through to local_id, whose number 9 is
        // turned into the text "9".
        const WireRecord withLocalId(R"({"uuid": null, "local_id": 9, "is_deleted": true})");
        QCOMPARE(withLocalId.record.key(), QStringLiteral("9"));
        QVERIFY(withLocalId.record.isDeleted());
        const WireRecord bare("{}");
        const QUuid fresh(bare.record.key());
        QCOMPARE(fresh.version(), QUuid::Random);
        // With neither name present, each call makes a new random UUID. Code that needs the key
        // more than once has to call key() once and keep the result.
        QVERIFY(bare.record.key() != bare.record.key());
        // A repeated name reads as its last value, as the client's other answer reads do.
        const WireRecord repeated(R"({"uuid": "u-1", "first_name": "A", "uuid": "u-2", "first_name": null})");
        QCOMPARE(repeated.record.key(), QStringLiteral("u-2"));
        // The last value of first_name is null, and it hides the earlier "A" instead of letting it
        // show through.
        QVERIFY(!repeated.record.optionalText("first_name"));
    }

    // Expected values are built as UTC and converted to local time. QDateTime compares instants,
    // so the rows hold in whatever time zone the test runs.
    void isoDateTimes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime utc(QDate(2026, 3, 1), QTime(10, 0, 0, 123), Qt::UTC);
        QTest::newRow("utc with ms") << "2026-03-01T10:00:00.123Z" << utc.toLocalTime();
        // Six fraction digits are cut to the three QDateTime can hold: .123456 becomes 123 ms.
        QTest::newRow("microseconds") << "2026-03-01T10:00:00.123456Z" << utc.toLocalTime();
        // 15:30 at an offset of +05:30 is 10:00 UTC, the same instant as the first row.
        QTest::newRow("offset") << "2026-03-01T15:30:00.123+05:30" << utc.toLocalTime();
        // Without a zone mark the text is taken as local time, and a blank is accepted in place of
        // the T.
        QTest::newRow("local, blank separator")
            << "2026-03-01 10:00:00" << QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::LocalTime);
        QTest::newRow("date only") << "2026-03-01"
                                   << QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::LocalTime);
        QTest::newRow("garbage") << "01/03/2026" << QDateTime();
        // The pattern is right but February has no 30th day. The result is invalid and does not
        // roll over into March.
        QTest::newRow("impossible day") << "2026-02-30T00:00:00Z" << QDateTime();
    }
    void isoDateTimes() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const QDateTime parsed = parseIsoDateTime(text);
        // Validity is compared first, which settles the rows that expect no date; the values are
        // compared only when there is one.
        QCOMPARE(parsed.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(parsed, expected);
    }

    // With no earlier pull the watermark is the epoch, which lies before any real change. The text
    // has three fraction digits even when they are zero, and a local time is converted to UTC
    // before it is written.
    void watermarkIsUtcWithZ() {
        QCOMPARE(watermarkText(std::nullopt), QStringLiteral("1970-01-01T00:00:00.000Z"));
        const QDateTime utc(QDate(2026, 3, 1), QTime(10, 0, 5), Qt::UTC);
        QCOMPARE(watermarkText(utc.toLocalTime()), QStringLiteral("2026-03-01T10:00:05.000Z"));
    }

    // One function gives the status with its type prefix, the other the bare name.
    void statusTextForm() {
        QCOMPARE(syncStatusToString(SyncStatus::online), QStringLiteral("SyncStatus.online"));
        QCOMPARE(syncStatusName(SyncStatus::error), QStringLiteral("error"));
    }
};

// This main creates a core application without a GUI. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(SyncRulesTest)
#include "tst_SyncRules.moc"
