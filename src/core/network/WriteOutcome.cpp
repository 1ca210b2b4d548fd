/*
 * Checks the answer of an accepted write and sorts a failed one into refused, not sent or in
 * doubt. writeFailureOf takes the exception, among them the UnusableWriteAnswer that
 * recordOfWriteAnswer throws, and settles the result, the message and the retry flags. What is not
 * recognised as refused or unsent ends as uncertain and not safe to retry, since a repeat could
 * record the write twice.
 */
#include "core/network/WriteOutcome.h"

#include "core/errors/StateError.h"
#include "core/network/DioException.h"
#include "core/network/FailureMessage.h"
#include "core/network/NetworkErrorHandler.h"
#include "core/network/SchoolMismatch.h"
#include "core/network/WireId.h"

namespace {

const QString kUnusableAnswer = QStringLiteral(
    "The server accepted the request, but its answer could not be read. It may have been recorded: "
    "verify before trying again.");

const QString kServerErrorAfterSending = QStringLiteral(
    "The server reported an error (HTTP %1) after receiving the request. It may have been recorded: "
    "verify before trying again.");

const QString kSchoolChanged = QStringLiteral(
    "The active school changed before the request was sent, so nothing was sent to the server.");

const QString kSchoolSwitching = QStringLiteral(
    "The active school was being switched, so nothing was sent to the server. Try again once the switch "
    "has finished.");

const QString kNeverLeft = QStringLiteral(
    "The server could not be reached, so nothing was sent and nothing was recorded. Try again when it "
    "is reachable.");

const QString kUnconfirmed = QStringLiteral(
    "The outcome of the request could not be confirmed. It may have been recorded: verify before trying "
    "again.");

} // namespace

nlohmann::ordered_json recordOfWriteAnswer(const ApiResponse& response, const RecordCheck& carries) {
    const nlohmann::ordered_json record = ApiResponse::parseWireJson(response.body);
    // The object test comes first, so `carries` only ever sees an object with a usable id. An id
    // that is null or an empty text makes the answer unusable; an empty `carries` asks for nothing
    // more.
    if (!record.is_object() || !wireId(record, "id") || (carries && !carries(record)))
        throw UnusableWriteAnswer();
    return record;
}

bool isReplayedAnswer(const ApiResponse& response) {
    // Surrounding spaces and case are ignored, so " True " counts; an empty value does not.
    return response.headers.value(QStringLiteral("idempotent-replayed"))
               .trimmed()
               .compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool hasText(const nlohmann::ordered_json& record, const char* field) {
    // find gives end() on a value that is no object, so such a record has no text and nothing is
    // thrown.
    const auto value = record.find(field);
    return value != record.end() && value->is_string() && !value->get<std::string>().empty();
}

WriteFailure writeFailureOf(std::exception_ptr error) {
    WriteFailure outcome;
    // A refusal is told in the user's words; a write in doubt keeps the mapping's own caution.
    const NetworkFailure told = userFailureOf(error);
    outcome.failure = NetworkErrorHandler().handle(error);
    std::optional<QString> doubt;
    std::optional<QString> unsent;
    // Rethrown only to sort the error by its type. A handler sets at most one of `unsent`, `doubt`
    // and the refused result, and the steps below test them; an error that sets none is treated as
    // in doubt.
    try {
        std::rethrow_exception(error);
    } catch (const SchoolMismatch& mismatch) {
        unsent = mismatch.reason() == SchoolMismatch::Reason::switching ? kSchoolSwitching : kSchoolChanged;
    } catch (const DioException& dio) {
        const int status = dio.statusCode();
        // The first match wins: a request that never left is unsent whatever its status, 404 is
        // refused and 503 is in doubt. The badResponse test is reached only with a status below
        // 400, such as a 200 whose body could not be read.
        if (dio.requestNeverLeft()) {
            unsent = kNeverLeft;
        } else if (status >= 400 && status < 500)
            outcome.result = WriteResult::refused;
        else if (status >= 500)
            doubt = kServerErrorAfterSending.arg(status);
        else if (dio.type() == DioExceptionType::badResponse)
            doubt = kUnusableAnswer;
    } catch (const UnusableWriteAnswer&) {
        doubt = kUnusableAnswer;
    } catch (const StateError&) {
        outcome.result = WriteResult::refused;
    } catch (const std::invalid_argument&) {
        // A request that could not be built was never sent.
        outcome.result = WriteResult::refused;
    } catch (...) {
    }
    // Returns before the uncertain flags are set at the end, since nothing reached the server and
    // a repeat cannot record the write twice.
    if (unsent) {
        outcome.result = WriteResult::notSent;
        outcome.failure.message = *unsent;
        outcome.failure.isSafeToRetry = true;
        return outcome;
    }
    // Only the message is replaced here; the category and the retry flag stay as
    // NetworkErrorHandler gave them.
    if (outcome.result == WriteResult::refused) {
        outcome.failure.message = told.message;
        return outcome;
    }
    // A failure the handler already files as uncertain keeps its own message; one filed under
    // another category gets kUnconfirmed, and its category is changed below.
    if (!doubt && outcome.failure.category != FailureCategory::uncertainOutcome)
        doubt = kUnconfirmed;
    if (doubt) {
        outcome.failure.category = FailureCategory::uncertainOutcome;
        outcome.failure.message = *doubt;
    }
    // Set whether or not the message was replaced, so that a retry flag from the handler cannot
    // survive on a write that may have been recorded.
    outcome.failure.isOutcomeUncertain = true;
    outcome.failure.isSafeToRetry = false;
    return outcome;
}
