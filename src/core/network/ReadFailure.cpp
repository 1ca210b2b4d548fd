/*
 * Sorts an exception into one of four kinds and words it for the user. The kind tells how far the
 * read got: no answer, an error answer, an answer that could not be read, or a failure on this
 * computer. ReadFailure::of pairs it with the general message, and serviceFailureReason rewords
 * that for a named service.
 */
#include "core/network/ReadFailure.h"

#include "core/network/DioException.h"
#include "core/network/FailureMessage.h"
#include "core/network/PagedReader.h"
#include "core/network/WriteOutcome.h"
#include "core/sync/DeltaRecord.h"
#include "core/utils/JsonReader.h"

namespace {

ReadFailureKind kindOf(const std::exception& error) {
    if (const auto* dio = dynamic_cast<const DioException*>(&error)) {
        if (dio->type() != DioExceptionType::badResponse || !dio->response())
            return ReadFailureKind::NotReached;
        const int status = dio->statusCode();
        // A bad response may still carry a success code: 200 with an unusable body is Unreadable,
        // while 404 or 503 is ErrorAnswer.
        return status >= 200 && status < 300 ? ReadFailureKind::Unreadable : ReadFailureKind::ErrorAnswer;
    }
    if (dynamic_cast<const JsonFormatError*>(&error) || dynamic_cast<const PagedReadError*>(&error) ||
        dynamic_cast<const DeltaRecordError*>(&error) || dynamic_cast<const UnusableWriteAnswer*>(&error))
        return ReadFailureKind::Unreadable;
    // Whatever is not recognised above counts as local, so a new error type for unreadable answers
    // has to be added to the list.
    return ReadFailureKind::Local;
}

} // namespace

ReadFailure ReadFailure::of(const std::exception& error) {
    return {kindOf(error), failureMessage(error)};
}

// Rethrowing is the way to reach the type inside an exception_ptr. A null pointer, or something
// thrown that is no std::exception, ends as Local.
ReadFailure ReadFailure::of(std::exception_ptr error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return of(e);
    } catch (...) {
    }
    return {ReadFailureKind::Local, failureMessage(error)};
}

QString serviceFailureReason(const ReadFailure& failure, const QString& service) {
    switch (failure.kind) {
    case ReadFailureKind::NotReached:
        // The general reason says "could not be reached" too: it is said once, in these words.
        return service + QStringLiteral(" could not be reached. Please check your connection and try again.");
    case ReadFailureKind::ErrorAnswer:
        return service + QStringLiteral(" answered with an error: ") + failure.reason;
    case ReadFailureKind::Unreadable:
        return service + QStringLiteral("'s answer could not be read. Please try again or contact support.");
    case ReadFailureKind::Local:
        // A local failure has nothing to do with the service, so its reason stands without the
        // service's name.
        break;
    }
    return failure.reason;
}
