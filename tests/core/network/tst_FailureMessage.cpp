/*
 * Checks the text a user is shown for a failed backend call. A small coroutine makes a call
 * through the client of a fake backend, the exception it ends in is caught as an exception_ptr,
 * and failureMessage turns that into the sentence to compare. Failures come from scripted HTTP
 * answers, an unreachable server, a late answer, or exceptions built in place with no network. A
 * refused write goes through writeFailureOf instead, which also classifies the outcome.
 */
#include "core/errors/AppException.h"
#include "core/network/FailureMessage.h"
#include "core/network/WriteOutcome.h"
#include "core/utils/JsonReader.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"

#include <QTest>

namespace {

// A read as the repositories make it: the answer must be JSON.
QCoro::Task<nlohmann::ordered_json> readJson(DioClient* client, QString path) {
    auto getTask = client->get(path);
    const ApiResponse response = co_await std::move(getTask);
    // Parsing is part of the read, so a 200 answer with an HTML body still ends in an exception
    // here.
    co_return response.json();
}

// Returns the raw response without parsing it, unlike readJson. February has no 30th day, but the
// refusal comes from the scripted 400, not from this date.
QCoro::Task<ApiResponse> saveStudent(DioClient* client) {
    const nlohmann::ordered_json body{{"first_name", "Ayesha"}, {"date_of_birth", "2031-02-30"}};
    auto postTask = client->post(QStringLiteral("/students/"), body);
    co_return co_await std::move(postTask);
}

// Runs the task to its end and hands back what it threw. The exception_ptr keeps the exception
// alive after the handler ends; a task that succeeds gives a null pointer, so callers can test for
// it.
std::exception_ptr failureOf(QCoro::Task<nlohmann::ordered_json> task) {
    try {
        awaitTask(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

} // namespace

// Qt Test pairs a slot with its _data twin by name and runs it once per row.
class FailureMessageTest : public QObject {
    Q_OBJECT

private slots:
    void answeredFailures_data() {
        // Values are streamed in column order and must match these types; a plain string literal
        // is stored as a QString, so it fits the last column.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("401") << 401 << QByteArray(R"({"detail":"Token expired"})")
                             << "Your session has expired or is unauthorized. Please sign in again.";
        QTest::newRow("403") << 403 << QByteArray("{}")
                             << "You do not have permission to perform this action.";
        QTest::newRow("404") << 404 << QByteArray("<h1>Not Found</h1>")
                             << "Network communication failure. Please check your connection and try again.";
        QTest::newRow("500")
            << 500 << QByteArray("Traceback (most recent call last)")
            << "A server error occurred while processing the request. Our technical staff has "
               "been notified.";
        // A 400 passes its detail through, whereas the 401 row above has a detail that is replaced
        // by fixed text.
        QTest::newRow("400 with detail")
            << 400 << QByteArray(R"({"detail":"Term is closed."})") << "Term is closed.";
        // Keys become labels and nested keys are joined: date_of_birth gives "Date of birth",
        // guardian plus phoneNumber gives "Guardian phone number". The entries are separated by ";
        // ".
        QTest::newRow("400 naming fields")
            << 400
            << QByteArray(
                   R"({"date_of_birth":["Enter a valid date."],"guardian":{"phoneNumber":["Too short."]}})")
            << "Date of birth: Enter a valid date.; Guardian phone number: Too short.";
        // The field holds a bare string here instead of a list of messages.
        QTest::newRow("422 with a field text")
            << 422 << QByteArray(R"({"admission_no":"Already taken."})") << "Admission no: Already taken.";
        QTest::newRow("400 plain text")
            << 400 << QByteArray("Bad Request")
            << "The submitted data was rejected by the server. Please check your entries.";
        QTest::newRow("unreadable answer")
            << 200 << QByteArray("<html>maintenance</html>")
            << "The server's answer could not be read. Please try again or contact support.";
    }
    void answeredFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        BackendClient fixture;
        // The route carries the /api/v1 prefix, while the read below asks for /students/ alone.
        fixture.backend.on("GET", "/api/v1/students/", FakeResponse::json(status, body));
        const std::exception_ptr error = failureOf(readJson(&fixture.client, QStringLiteral("/students/")));
        // Stops the row if the read succeeded, before a null pointer reaches failureMessage.
        QVERIFY(error);
        const QString text = failureMessage(error);
        QCOMPARE(text, expected);
        QVERIFY(!text.contains(QLatin1String("DioException")));
    }

    void unansweredFailures() {
        BackendClient fixture;
        fixture.makeServerUnreachable();
        QCOMPARE(
            failureMessage(failureOf(readJson(&fixture.client, QStringLiteral("/students/")))),
            QStringLiteral("The server could not be reached. Please check your connection and try again."));

        BackendClient slow;
        FakeResponse late = FakeResponse::json(200, "[]");
        // The answer is due after 2000 ms but the client waits 200 ms to receive it, so a valid
        // 200 still ends as a timeout.
        late.delay = std::chrono::milliseconds(2000);
        slow.backend.on("GET", "/api/v1/students/", late);
        HttpTimeouts timeouts;
        timeouts.receive = std::chrono::milliseconds(200);
        slow.client.setTimeouts(timeouts);
        QCOMPARE(failureMessage(failureOf(readJson(&slow.client, QStringLiteral("/students/")))),
                 QStringLiteral(
                     "The request was sent to the server, but the outcome could not be confirmed in time. "
                     "Please verify existing records before trying again to prevent duplicate records."));
    }

    void writeRefusalNamesTheField() {
        BackendClient fixture;
        fixture.backend.on("POST", "/api/v1/students/",
                           FakeResponse::json(400, R"({"date_of_birth":["Date has wrong format."]})"));
        try {
            awaitTask(saveStudent(&fixture.client));
            // By default QFAIL returns from the slot without throwing, so the handler below sees
            // what awaitTask threw.
            QFAIL("the refused save succeeded");
        } catch (...) {
            // std::current_exception is null outside a handler, so the classification has to
            // happen inside this catch.
            const WriteFailure outcome = writeFailureOf(std::current_exception());
            QCOMPARE(outcome.result, WriteResult::refused);
            QCOMPARE(outcome.failure.message, QStringLiteral("Date of birth: Date has wrong format."));
        }
    }

    void otherFailures_data() {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("expected");
        // The exception's own text reaches the user unchanged, while the two rows below swap
        // theirs for fixed sentences.
        QTest::newRow("application text")
            << std::make_exception_ptr(AuthException("Invalid email or password."))
            << "Invalid email or password.";
        QTest::newRow("unreadable record")
            << std::make_exception_ptr(JsonFormatError("id: expected a string"))
            << "The server's answer could not be read. Please try again or contact "
               "support.";
        QTest::newRow("programmer text")
            << std::make_exception_ptr(std::out_of_range("vector::_M_range_check"))
            << "An unexpected application error occurred. Please try again.";
    }
    void otherFailures() {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, expected);
        QCOMPARE(failureMessage(error), expected);
    }
};

// Supplies a main with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(FailureMessageTest)
#include "tst_FailureMessage.moc"
