#include "core/network/DioClient.h"
#include "core/network/PagedReader.h"
#include "core/network/ReadState.h"
#include "core/network/SchoolMismatch.h"
#include "core/network/SchoolSwitchHold.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"
#include "support/LaterRequest.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>

// Readable comparisons of the error type.
char* toString(DioExceptionType type) {
    return qstrdup(qPrintable(dioExceptionTypeName(type)));
}

namespace {

const QString& kReceivables = backend_path::kFinanceReportsReceivables;
using backend_path::kStudents;

// An outstanding-receivables report of two invoices, as the server sends it.
const QByteArray kReceivablesAnswer =
    R"({"total_outstanding":"48500.00","total_overdue":"12000.00",)"
    R"("total_invoices_count":2,"invoices":[)"
    R"({"id":7101,"invoice_number":"INV-2026-7101","balance":"36500.00"},)"
    R"({"id":7102,"invoice_number":"INV-2026-7102","balance":"12000.00"}]})";

// What one request of a read came to: the client's failure, or the answer taken apart.
struct RequestLog {
    std::optional<DioExceptionType> failure;
    int parsed = 0;
};

// The invoices of the answer to `request`.
QCoro::Task<int> invoicesOf(QCoro::Task<ApiResponse> request, RequestLog* log) {
    try {
        const ApiResponse response = co_await std::move(request);
        const nlohmann::ordered_json report = response.json();
        ++log->parsed;
        co_return static_cast<int>(report["invoices"].size());
    } catch (const DioException& error) {
        log->failure = error.type();
        throw;
    }
}

// A class's receivables, as a page's reader asks for them.
QCoro::Task<int> readReceivables(DioClient* client, QString classId, RequestLog* log, ReadToken read = {}) {
    QCoro::Task<ApiResponse> request =
        client->get(std::move(read), QStringLiteral("/finance/reports/receivables/"),
                    {{QStringLiteral("class_id"), classId}});
    QCoro::Task<int> reading = invoicesOf(std::move(request), log);
    co_return co_await std::move(reading);
}

// Two classes' receivables, the second asked once the first has arrived, while the read is wanted.
QCoro::Task<int> readTwoClasses(DioClient* client, RequestLog* log, ReadToken read) {
    QCoro::Task<int> first = readReceivables(client, "9", log, read);
    const int firstInvoices = co_await std::move(first);
    read.check();
    QCoro::Task<int> second = readReceivables(client, "10", log, read);
    co_return firstInvoices + co_await std::move(second);
}

// A read that also sends a write, handing it the read's token: the write goes on whatever becomes
// of the read.
QCoro::Task<int> writeAndRead(DioClient* client, RequestLog* write, RequestLog* read, ReadToken token) {
    RequestOptions post;
    post.method = QStringLiteral("POST");
    post.path = QStringLiteral("/finance/reports/receivables/");
    post.body = nlohmann::ordered_json{{"class_id", 9}};
    post.read = token.cancelToken();
    QCoro::Task<ApiResponse> posting = client->request(std::move(post));
    QCoro::Task<ApiResponse> getting = client->get(token, QStringLiteral("/finance/reports/receivables/"));
    QCoro::Task<int> reading = invoicesOf(std::move(getting), read);
    try {
        co_await std::move(reading);
    } catch (const DioException&) {
    }
    QCoro::Task<int> writing = invoicesOf(std::move(posting), write);
    co_return co_await std::move(writing);
}

// Every student, a page of two at a time.
QCoro::Task<int> readStudents(DioClient* client, RequestLog* log, ReadToken read) {
    PagedReader reader(*client, 2, std::move(read));
    try {
        QCoro::Task<QList<nlohmann::ordered_json>> reading = reader.readAll(QStringLiteral("/students/"), {});
        const QList<nlohmann::ordered_json> students = co_await std::move(reading);
        ++log->parsed;
        co_return static_cast<int>(students.size());
    } catch (const DioException& error) {
        log->failure = error.type();
        throw;
    }
}

// Three students over two numbered pages.
FakeResponse studentsPage(const RecordedRequest& request) {
    if (request.queryValue("page") == QLatin1String("2"))
        return FakeResponse::json(200, R"({"count":3,"results":[{"id":303,"full_name":"Hina Qureshi"}]})");
    return FakeResponse::json(200, R"({"count":3,"results":[{"id":301,"full_name":"Sara Khan"},)"
                                   R"({"id":302,"full_name":"Omar Farooq"}]})");
}

struct Fixture : BackendClient {
    QSignalSpy unanswered{&client, &DioClient::requestUnanswered};
    QSignalSpy answered{&client, &DioClient::requestAnswered};
    QSignalSpy sessionEnded{&client, &DioClient::sessionEnded};

    Fixture() {
        awaitTask(storage.saveAuthTokens("acc", "ref", "school-9"));
        backend.on("GET", kReceivables, FakeResponse::json(200, kReceivablesAnswer));
        backend.on("POST", kReceivables, FakeResponse::json(201, kReceivablesAnswer));
        backend.on("GET", kStudents, studentsPage);
    }

    // An abort is no news of the server: it is neither unreachable nor back, and the session stays.
    void checkNothingWasTold(int answeredRequests) {
        QCOMPARE(unanswered.count(), 0);
        QCOMPARE(answered.count(), answeredRequests);
        QCOMPARE(sessionEnded.count(), 0);
        QCOMPARE(backend.count("POST", "/api/v1/auth/refresh/"), 0);
        QCOMPARE(awaitTask(storage.getAccessToken()), QStringLiteral("acc"));
    }
};

enum class GiveUp { NewerRead, Forget, StateEnds };

// Posted after every event already queued (a queued slot among them) and seen once they all ran.
bool runsAfterQueuedEvents(QObject* context) {
    auto seen = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        context, [seen] { *seen = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([seen] { return *seen; });
}

} // namespace

Q_DECLARE_METATYPE(GiveUp)

class ReadCancelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aReadGivenUpAbortsItsRequest_data() {
        QTest::addColumn<GiveUp>("giveUp");
        QTest::newRow("another class chosen") << GiveUp::NewerRead;
        QTest::newRow("school switch") << GiveUp::Forget;
        QTest::newRow("page closed") << GiveUp::StateEnds;
    }
    void aReadGivenUpAbortsItsRequest() {
        QFETCH(GiveUp, giveUp);
        Fixture f;
        const int gate = f.backend.hold([](const RecordedRequest& r) {
            return r.path == kReceivables && r.queryValue("class_id") == QLatin1String("9");
        });
        auto state = std::make_unique<ReadState<int>>();
        RequestLog first;
        QCoro::Task<bool> givenUp = state->read([client = &f.client, log = &first](ReadToken read) {
            return readReceivables(client, "9", log, std::move(read));
        });
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);

        RequestLog second;
        std::optional<QCoro::Task<bool>> newer;
        switch (giveUp) {
        case GiveUp::NewerRead:
            newer = state->read([client = &f.client, log = &second](ReadToken read) {
                return readReceivables(client, "10", log, std::move(read));
            });
            break;
        case GiveUp::Forget:
            state->forget();
            break;
        case GiveUp::StateEnds:
            state.reset();
            break;
        }

        QTRY_VERIFY(first.failure.has_value());
        QCOMPARE(*first.failure, DioExceptionType::cancel);
        f.backend.release(gate);
        QVERIFY(!awaitTask(std::move(givenUp)));
        QCOMPARE(first.parsed, 0);
        if (newer) {
            QVERIFY(awaitTask(std::move(*newer)));
            QCOMPARE(*state->value(), 2);
            QVERIFY(!second.failure);
        } else if (state) {
            QCOMPARE(state->phase(), ReadStatus::Phase::Idle);
        }
        f.checkNothingWasTold(newer ? 1 : 0);
    }

    // A list read on a later page is given up: the page on its way goes, and no page follows.
    void aListGivenUpOnALaterPageAbortsThatPage() {
        Fixture f;
        const int gate = f.backend.hold([](const RecordedRequest& r) {
            return r.path == kStudents && r.queryValue("page") == QLatin1String("2");
        });
        ReadState<int> state;
        RequestLog log;
        QCoro::Task<bool> reading = state.read(
            [client = &f.client, log = &log](ReadToken read) { return readStudents(client, log, read); });
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);

        state.forget();

        QTRY_VERIFY(log.failure.has_value());
        QCOMPARE(*log.failure, DioExceptionType::cancel);
        f.backend.release(gate);
        QVERIFY(!awaitTask(std::move(reading)));
        QCOMPARE(log.parsed, 0);
        QCOMPARE(f.backend.count("GET", kStudents), 2);
        f.checkNothingWasTold(1); // the first page
    }

    // A read given up the moment its first answer arrives takes no later step: the second class is
    // never asked for, and nothing lands.
    void aReadGivenUpBetweenItsStepsAsksNothingMore() {
        Fixture f;
        ReadState<int> state;
        RequestLog log;
        QObject::connect(&f.client, &DioClient::requestAnswered, &state, &ReadStatus::forget);
        QCoro::Task<bool> reading = state.read(
            [client = &f.client, log = &log](ReadToken read) { return readTwoClasses(client, log, read); });
        QVERIFY(!awaitTask(std::move(reading)));
        QCOMPARE(f.backend.count("GET", kReceivables), 1);
        QCOMPARE(log.parsed, 1);
        QCOMPARE(state.phase(), ReadStatus::Phase::Idle);
        QVERIFY(!state.hasValue());
    }

    // A write sent by a read is not the read's to abort, even handed its token: it gets its answer.
    void aWriteIsNeverAborted() {
        Fixture f;
        const int gate = f.backend.hold([](const RecordedRequest& r) { return r.path == kReceivables; });
        ReadState<int> state;
        RequestLog write;
        RequestLog read;
        QCoro::Task<bool> reading =
            state.read([client = &f.client, write = &write, read = &read](ReadToken token) {
                return writeAndRead(client, write, read, std::move(token));
            });
        QTRY_COMPARE(f.backend.waitingAt(gate), 2);

        state.forget();

        // The read's own request goes before the write's answer is let through.
        QTRY_VERIFY(read.failure.has_value());
        QCOMPARE(*read.failure, DioExceptionType::cancel);
        f.backend.release(gate);
        QVERIFY(!awaitTask(std::move(reading)));
        QVERIFY(!write.failure);
        QCOMPARE(write.parsed, 1);
        QCOMPARE(f.backend.count("POST", kReceivables), 1);
        QCOMPARE(state.phase(), ReadStatus::Phase::Idle);
        f.checkNothingWasTold(1); // the write's answer
    }

    // A read given up while its request waited for its turn: the request never leaves, and the abort
    // tells nothing of the server.
    void aReadGivenUpBeforeItsRequestLeavesSendsNothing() {
        Fixture f;
        auto givenUp = std::make_shared<CancelToken>();
        givenUp->cancel(QStringLiteral("another class was chosen"));
        RequestLog log;
        QCoro::Task<int> reading = readReceivables(&f.client, "9", &log, ReadToken(givenUp));
        const DioException aborted = awaitFailure<DioException>(std::move(reading));
        QCOMPARE(aborted.type(), DioExceptionType::cancel);

        const SentBeforeALaterRequest later(f.backend, f.client);
        QVERIFY(later.arrived());
        QCOMPARE(later.count("GET", kReceivables), 0);
        QCOMPARE(log.parsed, 0);
        QCOMPARE(f.unanswered.count(), 0);
    }

    // A write on its way under the former school is not a read of it: the switch that aborts the
    // school's reads leaves the write to its answer.
    void aSchoolSwitchLeavesTheFormerSchoolsWriteToItsAnswer() {
        Fixture f;
        const int gate = f.backend.hold([](const RecordedRequest& r) { return r.path == kReceivables; });
        RequestOptions post;
        post.method = QStringLiteral("POST");
        post.path = QStringLiteral("/finance/reports/receivables/");
        post.body = nlohmann::ordered_json{{"class_id", 9}};
        RequestLog write;
        QCoro::Task<int> writing = invoicesOf(f.client.request(std::move(post)), &write);
        RequestLog read;
        QCoro::Task<int> reading = readReceivables(&f.client, "9", &read);
        QTRY_COMPARE(f.backend.waitingAt(gate), 2);

        {
            const SchoolSwitchHold holding;
            awaitTask(f.storage.saveAuthTokens("acc", "ref", "school-10"));
        }
        // The switch's abort has run once the former school's read is gone.
        QTRY_VERIFY(read.failure.has_value());
        f.backend.release(gate);

        QCOMPARE(awaitTask(std::move(writing)), 2);
        QVERIFY(!write.failure);
        static_cast<void>(awaitFailure<SchoolMismatch>(std::move(reading)));
        f.checkNothingWasTold(1); // the write's answer
    }

    // At the end of a school switch every GET still on its way under another school goes, read or
    // not, told as a request of a school no longer signed in; those of the school signed in now stay.
    void aSchoolSwitchAbortsTheReadsOfTheFormerSchool_data() {
        QTest::addColumn<QString>("signedIn");
        QTest::addColumn<bool>("formerAborted");
        QTest::newRow("another school") << "school-10" << true;
        QTest::newRow("the school kept") << "school-9" << false;
    }
    void aSchoolSwitchAbortsTheReadsOfTheFormerSchool() {
        QFETCH(QString, signedIn);
        QFETCH(bool, formerAborted);
        Fixture f;
        const int gate = f.backend.hold([](const RecordedRequest& r) { return r.path == kReceivables; });
        RequestLog former;
        QCoro::Task<int> formerRead = readReceivables(&f.client, "9", &former);
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);

        RequestLog current;
        std::optional<QCoro::Task<int>> currentRead;
        {
            const SchoolSwitchHold holding;
            awaitTask(f.storage.saveAuthTokens("acc", "ref", signedIn));
            currentRead = readReceivables(&f.client, "9", &current);
            QTRY_COMPARE(f.backend.waitingAt(gate), 2);
        }
        QVERIFY(runsAfterQueuedEvents(&f.client));

        if (formerAborted) {
            QTRY_VERIFY(former.failure.has_value());
            QCOMPARE(*former.failure, DioExceptionType::cancel);
        }
        f.backend.release(gate);
        if (formerAborted) {
            // Told as a request of a school no longer signed in.
            const SchoolMismatch refused = awaitFailure<SchoolMismatch>(std::move(formerRead));
            QCOMPARE(refused.reason(), SchoolMismatch::Reason::givenUp);
            QVERIFY(!refused.requestNeverLeft());
            QCOMPARE(former.parsed, 0);
        } else {
            QCOMPARE(awaitTask(std::move(formerRead)), 2);
        }
        QCOMPARE(awaitTask(std::move(*currentRead)), 2);
        QVERIFY(!current.failure);
        f.checkNothingWasTold(formerAborted ? 1 : 2);
    }

    // Reads beyond the connections the client keeps to the server wait for one, and each goes as one
    // is freed.
    void readsBeyondTheConnectionsGoInTurn() {
        Fixture f;
        const int gate = f.backend.hold([](const RecordedRequest& r) { return r.path == kReceivables; });
        constexpr int connections = 6;
        std::vector<RequestLog> logs(connections + 3);
        std::vector<QCoro::Task<int>> reads;
        for (std::size_t i = 0; i < logs.size(); ++i)
            reads.push_back(readReceivables(&f.client, QString::number(i), &logs[i]));
        QTRY_COMPARE(f.backend.waitingAt(gate), connections);
        f.backend.release(gate);
        for (QCoro::Task<int>& read : reads)
            QCOMPARE(awaitTask(std::move(read)), 2);
        QCOMPARE(f.backend.count("GET", kReceivables), connections + 3);
    }

    // Reads beyond the connections the client keeps to the server wait for one. Those of a school
    // switched away from never leave, even as the aborts of the reads held ahead of them free the
    // connections, and even when the switch is followed at once by a switch back.
    void readsWaitingForAConnectionNeverLeaveForAFormerSchool_data() {
        QTest::addColumn<bool>("switchBack");
        QTest::newRow("switched away") << false;
        QTest::newRow("switched away and back") << true;
    }
    void readsWaitingForAConnectionNeverLeaveForAFormerSchool() {
        QFETCH(bool, switchBack);
        Fixture f;
        const int gate = f.backend.hold([](const RecordedRequest& r) { return r.path == kReceivables; });
        constexpr int connections = 6; // what the client opens to one server
        constexpr int reads = connections + 4;
        std::vector<RequestLog> logs(reads);
        std::vector<QCoro::Task<int>> former;
        for (int i = 0; i < reads; ++i)
            former.push_back(readReceivables(&f.client, QString::number(i), &logs[i]));
        QTRY_COMPARE(f.backend.waitingAt(gate), connections);

        {
            const SchoolSwitchHold holding;
            awaitTask(f.storage.saveAuthTokens("acc", "ref", "school-10"));
        }
        if (switchBack) {
            const SchoolSwitchHold holding;
            awaitTask(f.storage.saveAuthTokens("acc", "ref", "school-9"));
        }

        for (QCoro::Task<int>& read : former)
            QCOMPARE(awaitFailure<DioException>(std::move(read)).type(), DioExceptionType::cancel);
        for (const RequestLog& log : logs)
            QCOMPARE(log.parsed, 0);
        f.backend.release(gate);
        const SentBeforeALaterRequest sent(f.backend, f.client);
        QVERIFY(sent.arrived());
        QCOMPARE(sent.count("GET", kReceivables), connections);
        f.checkNothingWasTold(0);
    }
};

QTEST_GUILESS_MAIN(ReadCancelTest)
#include "tst_ReadCancel.moc"
