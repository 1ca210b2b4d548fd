/*
 * Drives ReadState both ways it can be fed: by hand through begin, succeed, succeedInPart, fail
 * and forget, and through read(), which runs a coroutine and lands its result or its exception.
 * The table of steps holds the rules of order: begin gives a ticket, and an outcome counts only
 * while its ticket is the newest and still open. The coroutine tests get their answers from a fake
 * backend, except for one that fails without asking it. State and backend are built anew inside
 * the tests, so no order between them matters.
 */
#include "core/errors/StateError.h"
#include "core/network/ReadState.h"
#include "core/utils/JsonReader.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// A read of the fake backend's "/api/v1/items/" that needs an object with a "count" number.
QCoro::Task<int> readCount(DioClient* client) {
    auto getTask = client->get(QStringLiteral("/items/"));
    const ApiResponse response = co_await std::move(getTask);
    const nlohmann::ordered_json json = response.json();
    // The check for the key must come before the index: on a const JSON value, operator[] with a
    // missing key is undefined. A count of 3.0 or "3" is refused as well, since only an integer
    // passes.
    if (!json.is_object() || !json.contains("count") || !json["count"].is_number_integer())
        throw JsonFormatError("the answer holds no count");
    co_return json["count"].get<int>();
}

// The co_return is never reached, but it makes this a coroutine: the exception is kept in the task
// and comes out where the task is awaited, not at the call.
QCoro::Task<int> failLocally() {
    throw StateError(QStringLiteral("The register is not available."));
    co_return 0;
}

} // namespace

class ReadStateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs of reads told as steps: "begin a" starts read a, "ok a 5" lands value 5 for it, "part a 3"
    // lands 3 as what it has read so far, "fail a" lands a failure for it, "forget" is a school switch. What
    // the state holds afterwards.
    void holdsOnlyWhatTheNewestReadGave_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<int>("value"); // -1: none held
        // A value can be held without being known: after a failed reload the 5 is still there, but
        // known is false until a read lands again.
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("failed");

        QTest::newRow("nobody reads") << QStringList{} << "Idle" << -1 << false << false;
        QTest::newRow("first read on its way") << QStringList{"begin a"} << "Reading" << -1 << false << false;
        QTest::newRow("first read good") << QStringList{"begin a", "ok a 5"} << "Read" << 5 << true << false;
        QTest::newRow("first read failed")
            << QStringList{"begin a", "fail a"} << "Failed" << -1 << false << true;
        QTest::newRow("read again keeps the value known")
            << QStringList{"begin a", "ok a 5", "begin b"} << "Reading" << 5 << true << false;
        QTest::newRow("failed reload keeps the value, not known")
            << QStringList{"begin a", "ok a 5", "begin b", "fail b"} << "Failed" << 5 << false << true;
        // Starting c clears the failure, so failed is false again, but it does not make the old 5
        // known: only a landing does.
        QTest::newRow("retry after a failed reload: still not known while it runs")
            << QStringList{"begin a", "ok a 5", "begin b", "fail b", "begin c"} << "Reading" << 5 << false
            << false;
        QTest::newRow("good read after a failure is current")
            << QStringList{"begin a", "fail a", "begin b", "ok b 7"} << "Read" << 7 << true << false;
        QTest::newRow("an older answer landing last is dropped")
            << QStringList{"begin a", "begin b", "ok b 7", "ok a 5"} << "Read" << 7 << true << false;
        QTest::newRow("an older failure landing last is dropped")
            << QStringList{"begin a", "begin b", "ok b 7", "fail a"} << "Read" << 7 << true << false;
        // Without the ticket check the phase would turn to Failed while b is still running.
        QTest::newRow("an older failure while the newer runs is dropped")
            << QStringList{"begin a", "begin b", "fail a"} << "Reading" << -1 << false << false;
        // The first landing uses up the ticket, so the 6 brought with the same ticket changes
        // nothing.
        QTest::newRow("an answer lands once")
            << QStringList{"begin a", "ok a 5", "ok a 6"} << "Read" << 5 << true << false;
        QTest::newRow("a switch forgets the value")
            << QStringList{"begin a", "ok a 5", "forget"} << "Idle" << -1 << false << false;
        // Forgetting retires the open ticket too; clearing the value alone would let the 5 land in
        // an idle state.
        QTest::newRow("an answer asked for before a switch is dropped")
            << QStringList{"begin a", "forget", "ok a 5"} << "Idle" << -1 << false << false;
        QTest::newRow("the old school's answer never lands over the new one's")
            << QStringList{"begin a", "forget", "begin b", "ok b 7", "ok a 5"} << "Read" << 7 << true
            << false;
        QTest::newRow("the old school's failure never fails the new read")
            << QStringList{"begin a", "forget", "begin b", "fail a"} << "Reading" << -1 << false << false;
        // Unlike a full answer, a part leaves the phase at Reading and the ticket open, so the
        // same read can still land more or fail.
        QTest::newRow("a part shows while its read goes on")
            << QStringList{"begin a", "part a 3"} << "Reading" << 3 << true << false;
        // The 3 came from the read that failed, so it goes with it, while a value from an earlier
        // finished read stays, as in the failed reload above.
        QTest::newRow("a part goes with its read's failure")
            << QStringList{"begin a", "part a 3", "fail a"} << "Failed" << -1 << false << true;
        QTest::newRow("a part asked for before a switch is dropped")
            << QStringList{"begin a", "forget", "part a 3"} << "Idle" << -1 << false << false;
    }
    void holdsOnlyWhatTheNewestReadGave() {
        QFETCH(QStringList, steps);
        QFETCH(QString, phase);
        QFETCH(int, value);
        QFETCH(bool, known);
        QFETCH(bool, failed);

        ReadState<int> read;
        // Tickets are kept by the read's name, so a step can land an older read after a newer one
        // has begun. Each row begins a read before landing it; a name never begun would give
        // ticket 0.
        QHash<QString, qint64> tickets;
        const ReadFailure failure{ReadFailureKind::ErrorAnswer,
                                  QStringLiteral("The server answered with an error.")};
        // "ok b 7" splits into the action, the read's name and the value. Any other first word
        // ends in forget, so a new kind of step needs its own branch before the last one.
        for (const QString& step : std::as_const(steps)) {
            const QStringList words = step.split(QLatin1Char(' '));
            if (words[0] == QLatin1String("begin"))
                tickets[words[1]] = read.begin();
            else if (words[0] == QLatin1String("ok"))
                read.succeed(tickets.value(words[1]), words[2].toInt());
            else if (words[0] == QLatin1String("part"))
                read.succeedInPart(tickets.value(words[1]), words[2].toInt());
            else if (words[0] == QLatin1String("fail"))
                read.fail(tickets.value(words[1]), failure);
            else
                read.forget();
        }
        QCOMPARE(QString::fromLatin1(QMetaEnum::fromType<ReadStatus::Phase>().valueToKey(int(read.phase()))),
                 phase);
        // Since -1 stands for no value, the values in the table must be zero or more; the hasValue
        // check below relies on the same rule.
        QCOMPARE(read.value() ? *read.value() : -1, value);
        QCOMPARE(read.hasValue(), value >= 0);
        QCOMPARE(read.isKnown(), known);
        QCOMPARE(read.failure().has_value(), failed);
        if (failed)
            QCOMPARE(read.failureReason(), failure.reason);
    }

    // A list's count is known only as the read allows.
    void aListsCountFollowsTheRead() {
        ReadState<QList<int>> read;
        QCOMPARE(knownCount(read), std::nullopt);
        read.succeed(read.begin(), {1, 2, 3});
        QCOMPARE(knownCount(read), 3);
        // The second read fails, so the count is no longer given, though the three items of the
        // first are still held.
        read.fail(read.begin(), ReadFailure{ReadFailureKind::NotReached, QStringLiteral("Not reached.")});
        QCOMPARE(knownCount(read), std::nullopt);
        QCOMPARE(read.value()->size(), 3);
    }

    // A failure is named for what happened to the read.
    void aFailureIsNamedForWhatHappened_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("kind");
        QTest::newRow("nothing listens") << "unreachable" << int(ReadFailureKind::NotReached);
        QTest::newRow("server error") << "500" << int(ReadFailureKind::ErrorAnswer);
        QTest::newRow("not found") << "404" << int(ReadFailureKind::ErrorAnswer);
        // The status here is 200, so the failure comes from reading the body and not from the
        // server's refusal.
        QTest::newRow("a text where JSON belongs") << "text" << int(ReadFailureKind::Unreadable);
        QTest::newRow("an object without the figure") << "object" << int(ReadFailureKind::Unreadable);
        QTest::newRow("this computer could not read") << "local" << int(ReadFailureKind::Local);
    }
    void aFailureIsNamedForWhatHappened() {
        QFETCH(QString, answer);
        QFETCH(int, kind);
        BackendClient f;
        const QString path = QStringLiteral("/api/v1/items/");
        // The last branch also serves "local", whose read never asks the backend, so the route set
        // there goes unused.
        if (answer == QLatin1String("unreachable"))
            f.makeServerUnreachable();
        else if (answer == QLatin1String("500"))
            f.backend.on("GET", path, FakeResponse::json(500, R"({"detail":"boom"})"));
        else if (answer == QLatin1String("404"))
            f.backend.on("GET", path, FakeResponse::json(404, R"({"detail":"Not found."})"));
        else if (answer == QLatin1String("text"))
            f.backend.on("GET", path, FakeResponse::json(200, "<html>maintenance</html>"));
        else
            f.backend.on("GET", path, FakeResponse::json(200, R"({"results":[]})"));

        ReadState<int> read;
        const bool landed =
            answer == QLatin1String("local")
                ? awaitTask(read.read([](const ReadToken&) { return failLocally(); }))
                : awaitTask(read.read([client = &f.client](const ReadToken&) { return readCount(client); }));
        // True means that the outcome landed in the state, and a failure lands as much as a value
        // does; a read that was given up yields false.
        QVERIFY(landed);
        QCOMPARE(read.phase(), ReadStatus::Phase::Failed);
        QVERIFY(read.failure());
        QCOMPARE(int(read.failure()->kind), kind);
        QVERIFY(!read.failureReason().isEmpty());
        // Only the 500 row sends "boom", in its detail; the reason shown must not repeat it.
        QVERIFY2(!read.failureReason().contains(QLatin1String("boom")),
                 "the server's inner text is not shown");
    }

    void aGoodAnswerLands() {
        BackendClient f;
        f.backend.on("GET", QStringLiteral("/api/v1/items/"), FakeResponse::json(200, R"({"count":12500})"));
        ReadState<int> read;
        // The spy is connected before the read starts, or the change to Reading would be missed
        // and the count would be 1.
        QSignalSpy changes(&read, &ReadStatus::changed);
        QVERIFY(awaitTask(read.read([client = &f.client](const ReadToken&) { return readCount(client); })));
        QCOMPARE(*read.value(), 12500);
        QVERIFY(read.isCurrent());
        QCOMPARE(changes.count(), 2); // reading, read
    }

    // A page closed while its read is on its way: the answer has nowhere to land, and nothing breaks.
    void aReadWhoseStateIsGoneEndsQuietly() {
        BackendClient f;
        f.backend.on("GET", QStringLiteral("/api/v1/items/"), FakeResponse::json(200, R"({"count":3})"));
        auto read = std::make_unique<ReadState<int>>();
        QCoro::Task<bool> task =
            read->read([client = &f.client](const ReadToken&) { return readCount(client); });
        // The event loop has not run since the read began, so its answer is still to come. The
        // task outlives the state and must end with false, without touching what was destroyed.
        read.reset();
        QVERIFY(!awaitTask(std::move(task)));
    }
};

// The awaits need an event loop but no windows, so a core application is enough.
QTEST_GUILESS_MAIN(ReadStateTest)
#include "tst_ReadState.moc"
