/*
 * Turns a caught exception into a NetworkFailure: a category, a message for the user, an optional
 * detail and status, and two flags on retrying. An exception pointer is rethrown to regain its
 * type, then sorted by dynamic type. DioException goes to classify, which looks at the error type
 * first and at the HTTP status only if the type did not decide. Exceptions with no handling of
 * their own end as the unknown category, with their text passed through sanitize into the detail.
 */
#include "core/network/NetworkErrorHandler.h"

#include "core/errors/AppException.h"
#include "core/errors/StateError.h"
#include "core/network/DioException.h"

#include <QRegularExpression>
#include <stdexcept>

namespace {

// Both flags default to false, so a branch that passes neither claims neither that a retry is safe
// nor that the outcome is in doubt.
NetworkFailure failure(FailureCategory category, QString message, std::optional<QString> detail,
                       std::optional<int> status, bool safeToRetry = false, bool outcomeUncertain = false) {
    return {category, std::move(message), std::move(detail), status, safeToRetry, outcomeUncertain};
}

// The user sees the fixed message; the exception's own text goes only into the detail, after
// sanitize.
NetworkFailure unexpected(const QString& text) {
    return failure(FailureCategory::unknown,
                   QStringLiteral("An unexpected application error occurred. Please try again."),
                   NetworkErrorHandler::sanitize(text), std::nullopt);
}

// A JSON string gives its bare text, without quotes; any other value gives its JSON form, so the
// number 5 becomes "5".
QString textOf(const nlohmann::ordered_json& value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

} // namespace

// A null pointer must not reach std::rethrow_exception, whose behaviour is then undefined; it
// skips the throw and ends as "Unknown error", as does a thrown object not derived from
// std::exception.
NetworkFailure NetworkErrorHandler::handle(std::exception_ptr error) const {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // Caught by reference, the exception keeps its dynamic type, which the casts in the other
        // overload depend on.
        return handle(e);
    } catch (...) {
    }
    return unexpected(QStringLiteral("Unknown error"));
}

NetworkFailure NetworkErrorHandler::handle(const std::exception& error) const {
    if (const auto* dio = dynamic_cast<const DioException*>(&error))
        return classify(*dio);
    // An operation called in the wrong state: its own text is meant for the user.
    if (dynamic_cast<const StateError*>(&error))
        return failure(FailureCategory::validationError, QString::fromUtf8(error.what()), std::nullopt,
                       std::nullopt);
    if (const auto* app = dynamic_cast<const AppException*>(&error))
        return unexpected(app->toString());
    if (const auto* security = dynamic_cast<const SecurityException*>(&error))
        return unexpected(security->toString());
    return unexpected(QString::fromUtf8(error.what()));
}

NetworkFailure NetworkErrorHandler::classify(const DioException& error) {
    const std::optional<int> status =
        error.response() ? std::optional<int>(error.response()->statusCode) : std::nullopt;
    const std::optional<QString>& message = error.message();

    switch (error.type()) {
    case DioExceptionType::connectionTimeout:
    case DioExceptionType::sendTimeout:
    case DioExceptionType::receiveTimeout:
        // The closing false and true are safeToRetry and outcomeUncertain: the server may have
        // acted on the request, so it must not be repeated blindly. The request method changes
        // only the prefix of the detail.
        return failure(
            FailureCategory::uncertainOutcome,
            QStringLiteral("The request was sent to the server, but the outcome could not be confirmed in "
                           "time. Please verify existing records before trying again to prevent duplicate "
                           "records."),
            (error.request().method.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0
                 ? QStringLiteral("Timeout during read: ")
                 : QStringLiteral("Timeout during mutation: ")) +
                message.value_or(QStringLiteral("null")),
            status, false, true);
    case DioExceptionType::connectionError: {
        // The TLS case is told apart by words in the message, compared in lower case, and must be
        // tested before the general answer below. A missing message counts as empty text, matches
        // none of the words and so gives an uncertain outcome.
        const QString lower = message.value_or(QString()).toLower();
        if (lower.contains(QLatin1String("handshake")) || lower.contains(QLatin1String("certificate")) ||
            lower.contains(QLatin1String("tls")))
            return failure(
                FailureCategory::dnsOrTlsError,
                QStringLiteral("A secure TLS/SSL connection could not be established. Check system "
                               "date/time or network security settings."),
                message, status);
        return failure(
            FailureCategory::uncertainOutcome,
            QStringLiteral("Connection was dropped while communicating with the server. Verify whether the "
                           "transaction was processed before retrying."),
            message, status, false, true);
    }
    default:
        break;
    }

    // 0 stands for "no response" and matches none of the status branches. A branch that matches
    // therefore has a response, which is why those below read its body without checking for null.
    const int code = status.value_or(0);
    if (code == 400 || code == 422) {
        const QByteArray body = error.response()->body;
        // The message is the one found in the body, or the general sentence if there is none; the
        // detail keeps the whole body, and stays unset when the body is empty.
        return failure(FailureCategory::validationError,
                       messageFromBody(body).value_or(QStringLiteral(
                           "The submitted data was rejected by the server. Please check your entries.")),
                       body.isEmpty() ? std::nullopt : std::optional<QString>(QString::fromUtf8(body)), code);
    }
    if (code == 401)
        return failure(FailureCategory::unauthorized,
                       QStringLiteral("Your session has expired or is unauthorized. Please sign in again."),
                       QStringLiteral("HTTP 401 Unauthorized"), code);
    // A refusal in the server's own words says which refusal it is ("You do not have access to this
    // school."); the general words stand only where it gave none.
    if (code == 403)
        return failure(FailureCategory::forbidden,
                       messageFromBody(error.response()->body)
                           .value_or(QStringLiteral("You do not have permission to perform this action.")),
                       QStringLiteral("HTTP 403 Forbidden"), code);
    // Among the status branches, this one alone marks the failure as safe to retry.
    if (code == 429)
        return failure(
            FailureCategory::rateLimited,
            QStringLiteral("Too many requests were sent in a short time. Please wait a moment before trying "
                           "again."),
            QStringLiteral("HTTP 429 Too Many Requests"), code, true, false);
    // Must stay ahead of the test for 500 and above, which would also take these three codes and
    // report them as a server error.
    if (code == 502 || code == 503 || code == 504)
        return failure(
            FailureCategory::serviceUnavailable,
            QStringLiteral("The school server is temporarily unavailable or undergoing maintenance. Please "
                           "retry in a few moments."),
            QStringLiteral("HTTP %1 Service Unavailable").arg(code), code);
    if (code >= 500)
        return failure(
            FailureCategory::serverError,
            QStringLiteral("A server error occurred while processing the request. Our technical staff has "
                           "been notified."),
            QStringLiteral("HTTP %1 Internal Server Error").arg(code), code);
    // Reached by an error without a response, whose status stays unset, and by a status that no
    // branch above takes, such as 404.
    return failure(
        FailureCategory::unknown,
        QStringLiteral("Network communication failure. Please check your connection and try again."),
        sanitize(message), status);
}

// Looks for the server's own words in a fixed order: "detail", the first entry of
// "non_field_errors", "message", then the other fields. A null or empty candidate list is passed
// over for the next one; a body that is not an object gives nullopt, so the caller's general
// sentence is used.
std::optional<QString> NetworkErrorHandler::messageFromBody(const QByteArray& body) {
    const auto json = ApiResponse::parseWireJson(body);
    if (!json.is_object())
        return std::nullopt;
    if (json.contains("detail") && !json["detail"].is_null())
        return textOf(json["detail"]);
    if (json.contains("non_field_errors") && json["non_field_errors"].is_array() &&
        !json["non_field_errors"].empty())
        return textOf(json["non_field_errors"].front());
    if (json.contains("message") && !json["message"].is_null())
        return textOf(json["message"]);
    // Takes the first field holding a non-empty array or a string and puts its name in front:
    // {"code": 7, "name": ["Too long"]} skips the number and gives "name: Too long".
    for (const auto& [key, value] : json.items()) {
        const QString name = QString::fromStdString(key);
        if (value.is_array() && !value.empty())
            return name + QStringLiteral(": ") + textOf(value.front());
        if (value.is_string())
            return name + QStringLiteral(": ") + textOf(value);
    }
    return std::nullopt;
}

// Absent text stays absent. The patterns are static, so they are built once and shared by later
// calls.
std::optional<QString> NetworkErrorHandler::sanitize(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    static const QRegularExpression bearer(QStringLiteral("Bearer\\s+[A-Za-z0-9._\\-]+"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The value runs up to the next "&" or the end of the text: "password=abc&user=x" becomes
    // "password=[REDACTED]&user=x".
    static const QRegularExpression password(QStringLiteral("password=[^&]+"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString result = *text;
    result.replace(bearer, QStringLiteral("Bearer [REDACTED]"));
    result.replace(password, QStringLiteral("password=[REDACTED]"));
    return result;
}
