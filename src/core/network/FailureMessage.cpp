/*
 * Turns an exception into the failure shown to the user and logs its technical side. The error
 * handler supplies the category and a default message, which messageFor() replaces where the
 * exception or the server's answer says something more useful. For a refused entry, the JSON body
 * is walked recursively and its field errors are joined into one text. The exception_ptr overloads
 * unwrap their pointer and take the same path.
 */
#include "core/network/FailureMessage.h"

#include "core/di/ServiceLocator.h"
#include "core/errors/AppException.h"
#include "core/network/DioException.h"
#include "core/network/NetworkErrorHandler.h"
#include "core/network/PagedReader.h"
#include "core/network/WriteOutcome.h"
#include "core/sync/DeltaRecord.h"
#include "core/utils/JsonReader.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>

Q_LOGGING_CATEGORY(lcFailure, "app.errors")

namespace {

using Json = nlohmann::ordered_json;

const QString kNotReached =
    QStringLiteral("The server could not be reached. Please check your connection and try again.");
const QString kUnreadable =
    QStringLiteral("The server's answer could not be read. Please try again or contact support.");

// Falls back to a default-built handler when none is registered, so failures can be worded without
// that registration.
NetworkFailure mapped(const std::exception& error) {
    ServiceLocator& locator = ServiceLocator::instance();
    if (locator.isRegistered<NetworkErrorHandler>())
        return locator.get<NetworkErrorHandler>().handle(error);
    return NetworkErrorHandler().handle(error);
}

// "date_of_birth" and "dateOfBirth" both read "Date of birth".
QString readableField(const QString& key) {
    // The split at capitals has to run before toLower(), which erases the word boundaries:
    // "guardian.firstName" becomes "guardian.first Name", then "Guardian first name".
    static const QRegularExpression camel(QStringLiteral("([a-z0-9])([A-Z])"));
    QString words = key;
    words.replace(camel, QStringLiteral("\\1 \\2"));
    words.replace(QLatin1Char('_'), QLatin1Char(' '));
    words.replace(QLatin1Char('.'), QLatin1Char(' '));
    words = words.simplified().toLower();
    // A key made only of separators is empty by now and has no first letter to raise.
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return words;
}

// Strings are taken as they are, because dump() would add quotes and escapes.
QString textOf(const Json& value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

// The first reason under `value`, with the nested field's name joined onto `field`.
void collectFieldErrors(const QString& field, const Json& value, QStringList& out) {
    if (value.is_string()) {
        out << readableField(field) + QStringLiteral(": ") + textOf(value);
    } else if (value.is_array() && !value.empty()) {
        // The first element decides for the whole list: plain reasons yield only the first, while
        // nested objects are all walked. So {"phone":["Too short.","Digits only."]} gives "Phone:
        // Too short.", and {"guardians":[{},{"phone":["Required."]}]} gives "Guardians phone:
        // Required."
        const Json& first = value.front();
        if (first.is_object() || first.is_array()) {
            for (const Json& item : value)
                collectFieldErrors(field, item, out);
        } else {
            out << readableField(field) + QStringLiteral(": ") + textOf(first);
        }
    } else if (value.is_object()) {
        for (const auto& [key, inner] : value.items())
            collectFieldErrors(field + QLatin1Char(' ') + QString::fromStdString(key), inner, out);
    }
}

// "Date of birth: Enter a valid date." for each field a refusal names; absent when it names none.
std::optional<QString> fieldErrorsOf(const QByteArray& body) {
    const Json json = ApiResponse::parseWireJson(body);
    if (!json.is_object())
        return std::nullopt;
    QStringList reasons;
    for (const auto& [key, value] : json.items())
        collectFieldErrors(QString::fromStdString(key), value, reasons);
    // Numbers, booleans, nulls and empty lists directly under a key add no reason, so {"code":7}
    // ends here and the caller keeps the mapped message.
    if (reasons.isEmpty())
        return std::nullopt;
    return reasons.join(QStringLiteral("; "));
}

// HttpClient throws badResponse with a 2xx status when a successful answer's body could not be
// read whole. An oversized answer has the same type but no response, so it does not count here.
bool isUnreadableAnswer(const DioException& error) {
    const auto& response = error.response();
    return error.type() == DioExceptionType::badResponse && response && response->statusCode >= 200 &&
           response->statusCode < 300;
}

// Refused or unresolved: the request never reached the server, so nothing is in doubt.
bool neverReachedServer(const DioException& error) {
    if (error.type() != DioExceptionType::connectionError || error.response())
        return false;
    const QString cause = error.cause().toLower();
    return cause.contains(QLatin1String("refused")) || cause.contains(QLatin1String("not found"));
}

QString messageFor(const std::exception& error, const NetworkFailure& failure) {
    if (const auto* dio = dynamic_cast<const DioException*>(&error)) {
        if (isUnreadableAnswer(*dio))
            return kUnreadable;
        if (neverReachedServer(*dio))
            return kNotReached;
        const int status = dio->statusCode();
        // statusCode() is 0 without a response, so either of these values guarantees that
        // response() can be dereferenced below.
        if (status == 400 || status == 422) {
            const Json body = ApiResponse::parseWireJson(dio->response()->body);
            // A general reason outranks the field errors: {"phone":["Required."]} reads "Phone:
            // Required.", but a non-null "detail" beside it keeps the mapped message. Each
            // contains() must precede its lookup, since operator[] on a const object requires the
            // key to exist.
            const bool namesReason =
                body.is_object() && ((body.contains("detail") && !body["detail"].is_null()) ||
                                     body.contains("non_field_errors") ||
                                     (body.contains("message") && !body["message"].is_null()));
            if (!namesReason)
                return fieldErrorsOf(dio->response()->body).value_or(failure.message);
        }
        return failure.message;
    }
    if (const auto* app = dynamic_cast<const AppException*>(&error))
        return app->detail();
    if (dynamic_cast<const JsonFormatError*>(&error) || dynamic_cast<const PagedReadError*>(&error) ||
        dynamic_cast<const DeltaRecordError*>(&error) || dynamic_cast<const UnusableWriteAnswer*>(&error))
        return kUnreadable;
    return failure.message;
}

} // namespace

NetworkFailure userFailureOf(const std::exception& error) {
    NetworkFailure failure = mapped(error);
    qCWarning(lcFailure).noquote()
        << failureCategoryName(failure.category)
        << NetworkErrorHandler::sanitize(QString::fromUtf8(error.what())).value_or(QString())
        << failure.technicalDetail.value_or(QString());
    failure.message = messageFor(error, failure);
    return failure;
}

// Rethrowing is how the pointer's exception gets back its type, which the dynamic casts in
// messageFor() depend on.
NetworkFailure userFailureOf(std::exception_ptr error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return userFailureOf(e);
    } catch (...) {
    }
    // Reached for a null pointer or a thrown value that is not a std::exception. There is no
    // what() to log, so the handler's own message stands.
    NetworkFailure failure = NetworkErrorHandler().handle(error);
    qCWarning(lcFailure).noquote() << failureCategoryName(failure.category)
                                   << failure.technicalDetail.value_or(QString());
    return failure;
}

// Logs on every call as well; a caller needing both category and message gets them with one log
// entry from userFailureOf().
QString failureMessage(std::exception_ptr error) {
    return userFailureOf(error).message;
}

QString failureMessage(const std::exception& error) {
    return userFailureOf(error).message;
}
