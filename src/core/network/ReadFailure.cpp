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
        return status >= 200 && status < 300 ? ReadFailureKind::Unreadable : ReadFailureKind::ErrorAnswer;
    }
    if (dynamic_cast<const JsonFormatError*>(&error) || dynamic_cast<const PagedReadError*>(&error) ||
        dynamic_cast<const DeltaRecordError*>(&error) || dynamic_cast<const UnusableWriteAnswer*>(&error))
        return ReadFailureKind::Unreadable;
    return ReadFailureKind::Local;
}

} // namespace

ReadFailure ReadFailure::of(const std::exception& error) {
    return {kindOf(error), failureMessage(error)};
}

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
