/*
 * Builds a cancel error that is marked as never having left.
 */
#include "core/network/SignedOut.h"

SignedOut::SignedOut(RequestOptions request)
    : DioException(DioExceptionType::cancel, message, std::move(request)) {
    setRequestNeverLeft();
}
