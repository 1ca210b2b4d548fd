/*
 * Turns a given-up read into a thrown cancellation at the fetch's next check().
 */
#include "core/network/ReadToken.h"

void ReadToken::check() const {
    if (isGivenUp())
        throw ReadGivenUp();
}

ReadGivenUp::ReadGivenUp()
    : DioException(DioExceptionType::cancel, message, RequestOptions{}) {}
