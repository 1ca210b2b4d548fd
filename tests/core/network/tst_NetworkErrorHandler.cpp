/*
 * Turns one kind of thrown error at a time into a NetworkFailure and checks its category, user
 * message, technical detail, status code and two retry flags. The rows of handle_data name an
 * error by a short text, makeError builds the matching exception_ptr, and handle passes that to a
 * new NetworkErrorHandler and compares the fields. A marker text stands for absent optional values
 * on the way in and on the way out. A separate test fixes the text forms of the failure and of the
 * exception classes.
 */
#include "core/di/ServiceLocator.h"
#include "core/errors/AppException.h"
#include "core/errors/StateError.h"
#include "core/network/DioException.h"
#include "core/network/NetworkErrorHandler.h"

#include <QTest>

namespace {
// Marks an absent text in the table, whose columns hold plain QString. An empty string could not
// do this, as it is a present value and differs from std::nullopt.
const QString none = QStringLiteral("<none>");

std::optional<QString> optionalText(const QString& text) {
    return text == none ? std::nullopt : std::optional<QString>(text);
}

// Builds the error a row asks for. The status reaches the handler only through the response of a
// DioException, so rows of the other kinds must keep status 0, or handle would expect a status
// code the error does not carry. Those kinds also use the message as it stands, without turning
// the marker into an absent text.
std::exception_ptr makeError(const QString& kind, int status, const QString& message,
                             const QByteArray& body) {
    // Status 0 means that no answer arrived, and the exception then carries no response at all,
    // rather than one with status 0.
    std::optional<ApiResponse> response;
    if (status > 0)
        response = ApiResponse{status, {}, {}, body};
    const std::optional<QString> text = optionalText(message);
    if (kind == "connectionTimeout")
        return std::make_exception_ptr(DioException(DioExceptionType::connectionTimeout, text, {}, response));
    // The POST method makes this a mutation for the handler. The "readTimeout" kind below throws
    // the same exception type with default request options, and the different wording of the two
    // details depends on that alone.
    if (kind == "receiveTimeout") {
        RequestOptions payment;
        payment.method = QStringLiteral("POST");
        return std::make_exception_ptr(
            DioException(DioExceptionType::receiveTimeout, text, payment, response));
    }
    if (kind == "readTimeout")
        return std::make_exception_ptr(DioException(DioExceptionType::receiveTimeout, text, {}, response));
    if (kind == "connectionError")
        return std::make_exception_ptr(DioException(DioExceptionType::connectionError, text, {}, response));
    if (kind == "badResponse")
        return std::make_exception_ptr(DioException(DioExceptionType::badResponse, text, {}, response));
    if (kind == "unknown")
        return std::make_exception_ptr(DioException(DioExceptionType::unknown, text, {}, response));
    if (kind == "cancel")
        return std::make_exception_ptr(DioException(DioExceptionType::cancel, text, {}, response));
    if (kind == "state")
        return std::make_exception_ptr(StateError(message));
    // A std::logic_error like others a library may throw, as opposed to StateError, whose text is
    // meant to reach the user.
    if (kind == "invalidArgument")
        return std::make_exception_ptr(std::invalid_argument(message.toStdString()));
    if (kind == "locator")
        return std::make_exception_ptr(ServiceLocatorError(message.toStdString()));
    if (kind == "app")
        return std::make_exception_ptr(AuthException(message));
    if (kind == "runtime")
        return std::make_exception_ptr(std::runtime_error(message.toStdString()));
    // Holds an int, which a catch of std::exception does not match, so the handler needs its own
    // last resort for it. A kind misspelt in a row also ends up here.
    return std::make_exception_ptr(42);
}

// The user texts are compared whole, so a reworded message in the handler has to be changed here
// too. The adjacent literals are joined without a separator, which is why the pieces end in a
// space.
const QString timeoutText = QStringLiteral("The request was sent to the server, but the outcome could not be "
                                           "confirmed in time. Please verify existing "
                                           "records before trying again to prevent duplicate records.");
const QString droppedText = QStringLiteral("Connection was dropped while communicating with the server. "
                                           "Verify whether the transaction was processed before "
                                           "retrying.");
const QString tlsText = QStringLiteral("A secure TLS/SSL connection could not be established. Check system "
                                       "date/time or network security settings.");
const QString rejectedText =
    QStringLiteral("The submitted data was rejected by the server. Please check your entries.");
const QString genericText =
    QStringLiteral("Network communication failure. Please check your connection and try again.");
const QString unexpectedText = QStringLiteral("An unexpected application error occurred. Please try again.");
} // namespace

class NetworkErrorHandlerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first four columns are the input for makeError, the other five the expected failure.
    // Values must follow the column order and types: Qt Test stores a bare string literal as
    // QString, so a body has to be written as QByteArray explicitly, even when empty.
    void handle_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorMessage");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("safe");
        QTest::addColumn<bool>("uncertain");

        QTest::newRow("receive timeout on a payment")
            << "receiveTimeout" << 0 << "took too long" << QByteArray() << "uncertainOutcome" << timeoutText
            << "Timeout during mutation: took too long" << false << true;
        // A timed-out read is reported as uncertain just like a payment, with the same user text;
        // only the technical detail tells them apart.
        QTest::newRow("receive timeout on a read")
            << "readTimeout" << 0 << "took too long" << QByteArray() << "uncertainOutcome" << timeoutText
            << "Timeout during read: took too long" << false << true;
        // An exception without a message still gives a detail, with the word "null" in the place
        // of the text.
        QTest::newRow("connect timeout without message")
            << "connectionTimeout" << 0 << none << QByteArray() << "uncertainOutcome" << timeoutText
            << "Timeout during read: null" << false << true;
        // For a connection error the message text picks the category. "Certificate" here and
        // "HANDSHAKE" in the next row are found whatever their case, and such a failure is not
        // uncertain.
        QTest::newRow("certificate") << "connectionError" << 0 << "The connection errored: bad Certificate"
                                     << QByteArray() << "dnsOrTlsError" << tlsText
                                     << "The connection errored: bad Certificate" << false << false;
        QTest::newRow("handshake") << "connectionError" << 0 << "SSL HANDSHAKE failed" << QByteArray()
                                   << "dnsOrTlsError" << tlsText << "SSL HANDSHAKE failed" << false << false;
        // A connection error that names neither a certificate nor a handshake is treated as a
        // dropped connection with an uncertain outcome, a failed host lookup included.
        QTest::newRow("host lookup failed")
            << "connectionError" << 0 << "The connection errored: Host not found" << QByteArray()
            << "uncertainOutcome" << droppedText << "The connection errored: Host not found" << false << true;
        // For a field with a list of errors the message takes the field name and the first entry,
        // giving "amount: Too large."; the second entry "x" shows up only in the detail, which
        // keeps the whole body.
        QTest::newRow("422 field list") << "badResponse" << 422 << "x"
                                        << QByteArray(R"({"amount":["Too large.","x"]})") << "validationError"
                                        << "amount: Too large."
                                        << R"({"amount":["Too large.","x"]})" << false << false;
        // A null "detail" does not count as a text, so the search goes on to "message" instead of
        // showing an empty or "null" message.
        QTest::newRow("400 null detail, message")
            << "badResponse" << 400 << "x" << QByteArray(R"({"detail":null,"message":"Closed term"})")
            << "validationError"
            << "Closed term"
            << R"({"detail":null,"message":"Closed term"})" << false << false;
        QTest::newRow("400 detail") << "badResponse" << 400 << "x" << QByteArray(R"({"detail":"No."})")
                                    << "validationError"
                                    << "No."
                                    << R"({"detail":"No."})" << false << false;
        // Errors that belong to no field are shown without the key as a prefix, unlike the field
        // errors.
        QTest::newRow("400 non-field errors")
            << "badResponse" << 400 << "x" << QByteArray(R"({"non_field_errors":["Duplicate roll number"]})")
            << "validationError"
            << "Duplicate roll number"
            << R"({"non_field_errors":["Duplicate roll number"]})" << false << false;
        // A field whose value is no text is skipped: "n" holds a number, so the message comes from
        // "name".
        QTest::newRow("400 field text")
            << "badResponse" << 400 << "x" << QByteArray(R"({"n":1,"name":"Required"})") << "validationError"
            << "name: Required"
            << R"({"n":1,"name":"Required"})" << false << false;
        // Valid JSON that is not an object has no fields to quote. The user gets the fixed text
        // and the body is kept in the detail, as for the plain text in the next row.
        QTest::newRow("400 array body") << "badResponse" << 400 << "x" << QByteArray(R"(["a"])")
                                        << "validationError" << rejectedText << R"(["a"])" << false << false;
        QTest::newRow("400 plain text")
            << "badResponse" << 400 << "x" << QByteArray("Bad things") << "validationError" << rejectedText
            << "Bad things" << false << false;
        QTest::newRow("400 no body") << "badResponse" << 400 << "x" << QByteArray() << "validationError"
                                     << rejectedText << none << false << false;
        QTest::newRow("401") << "badResponse" << 401 << "x" << QByteArray("{}") << "unauthorized"
                             << "Your session has expired or is unauthorized. Please sign in again."
                             << "HTTP 401 Unauthorized" << false << false;
        QTest::newRow("403") << "badResponse" << 403 << "x" << QByteArray("{}") << "forbidden"
                             << "You do not have permission to perform this action."
                             << "HTTP 403 Forbidden" << false << false;
        // The server's own "detail" replaces the fixed user message, while the technical detail
        // stays the same as for a 403 with an empty object.
        QTest::newRow("403 in the server's words")
            << "badResponse" << 403 << "x"
            << QByteArray(R"({"detail":"You do not have access to this school."})") << "forbidden"
            << "You do not have access to this school."
            << "HTTP 403 Forbidden" << false << false;
        // The one row that is marked safe to retry; even the 503 below is not.
        QTest::newRow("429")
            << "badResponse" << 429 << "x" << QByteArray() << "rateLimited"
            << "Too many requests were sent in a short time. Please wait a moment before trying again."
            << "HTTP 429 Too Many Requests" << true << false;
        // The loop variable names the rows, as in "502", and goes into the expected detail, so
        // each status is reported by its own number.
        for (int status : {502, 503, 504})
            QTest::addRow("%d", status)
                << "badResponse" << status << "x" << QByteArray() << "serviceUnavailable"
                << "The school server is temporarily unavailable or undergoing maintenance. "
                   "Please retry in a few moments."
                << QStringLiteral("HTTP %1 Service Unavailable").arg(status) << false << false;
        for (int status : {500, 501})
            QTest::addRow("%d", status)
                << "badResponse" << status << "x" << QByteArray() << "serverError"
                << "A server error occurred while processing the request. Our technical "
                   "staff has been notified."
                << QStringLiteral("HTTP %1 Internal Server Error").arg(status) << false << false;
        // A status without a rule of its own falls back to the general text. The detail comes from
        // the exception message, where the password value is masked up to the next "&" and the
        // harmless page parameter stays readable.
        QTest::newRow("404") << "badResponse" << 404 << "Not found at /x?password=hunter2&page=2"
                             << QByteArray() << "unknown" << genericText
                             << "Not found at /x?password=[REDACTED]&page=2" << false << false;
        QTest::newRow("failed handshake")
            << "unknown" << 0 << none << QByteArray() << "unknown" << genericText << none << false << false;
        // The word is matched in any case and written back as "Bearer". The mask must cover the
        // dot, dash and underscore of the token, yet stop at the space so that " sent" survives.
        QTest::newRow("cancelled") << "cancel" << 0 << "cancelled, bEaReR abc.DEF-1_2 sent" << QByteArray()
                                   << "unknown" << genericText << "cancelled, Bearer [REDACTED] sent" << false
                                   << false;
        // The text of a StateError is shown to the user unchanged, so there is no separate detail
        // to keep.
        QTest::newRow("state error") << "state" << 0 << "Select a term first." << QByteArray()
                                     << "validationError"
                                     << "Select a term first." << none << false << false;
        // Developer texts of other logic errors stay in the detail.
        QTest::newRow("invalid argument")
            << "invalidArgument" << 0 << "path segment must not be empty" << QByteArray() << "unknown"
            << unexpectedText << "path segment must not be empty" << false << false;
        QTest::newRow("service locator error")
            << "locator" << 0 << "AppDatabase is not registered" << QByteArray() << "unknown"
            << unexpectedText << "AppDatabase is not registered" << false << false;
        // The detail is the exception's text form, with type name and code, and masking applies to
        // it too.
        QTest::newRow("app exception")
            << "app" << 0 << "token Bearer xyz" << QByteArray() << "unknown" << unexpectedText
            << "AuthException: token Bearer [REDACTED] (code: null)" << false << false;
        QTest::newRow("runtime error") << "runtime" << 0 << "disk full" << QByteArray() << "unknown"
                                       << unexpectedText << "disk full" << false << false;
        // The marker is not passed on here, because makeError ignores the message for this kind.
        QTest::newRow("not a std::exception") << "int" << 0 << none << QByteArray() << "unknown"
                                              << unexpectedText << "Unknown error" << false << false;
    }
    void handle() {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(QString, errorMessage);
        QFETCH(QByteArray, body);
        QFETCH(QString, category);
        QFETCH(QString, message);
        QFETCH(QString, detail);
        QFETCH(bool, safe);
        QFETCH(bool, uncertain);

        const NetworkFailure failure =
            NetworkErrorHandler().handle(makeError(kind, status, errorMessage, body));

        QCOMPARE(failureCategoryName(failure.category), "FailureCategory." + category);
        QCOMPARE(failure.message, message);
        QCOMPARE(failure.technicalDetail, optionalText(detail));
        // The expected code is derived from the input: 422 must come back as 422, and status 0 as
        // no code at all.
        QCOMPARE(failure.statusCode, status > 0 ? std::optional<int>(status) : std::nullopt);
        QCOMPARE(failure.isSafeToRetry, safe);
        QCOMPARE(failure.isOutcomeUncertain, uncertain);
    }

    void textForms() {
        // The two flags differ on purpose, so a text form that swapped them would fail.
        const NetworkFailure failure{FailureCategory::rateLimited, "Wait", std::nullopt, 429, true, false};
        QCOMPARE(failure.toString(),
                 QStringLiteral("NetworkFailure(category: FailureCategory.rateLimited, statusCode: "
                                "429, isSafeToRetry: true, isOutcomeUncertain: false, message: Wait)"));
        QCOMPARE(AppException("Offline").toString(), QStringLiteral("AppException: Offline (code: null)"));
        // A given code is printed as its number, where the exception above without one prints
        // "null"; SecurityException below has no code part.
        QCOMPARE(NetworkException("Down", 7).toString(), QStringLiteral("NetworkException: Down (code: 7)"));
        QCOMPARE(SecurityException("Not cacheable").toString(),
                 QStringLiteral("SecurityException: Not cacheable"));
    }
};

QTEST_GUILESS_MAIN(NetworkErrorHandlerTest)
#include "tst_NetworkErrorHandler.moc"
