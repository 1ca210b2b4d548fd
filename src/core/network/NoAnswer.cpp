/*
 * Tells a request that got no answer from one that was answered badly. A response settles it
 * whatever the error type says; otherwise only timeouts and connection errors count.
 */
#include "core/network/NoAnswer.h"

#include "core/network/DioException.h"

bool isNoAnswer(const DioException& error) {
    if (error.response())
        return false;
    switch (error.type()) {
    case DioExceptionType::connectionTimeout:
    case DioExceptionType::sendTimeout:
    case DioExceptionType::receiveTimeout:
    case DioExceptionType::connectionError:
        return true;
    default:
        return false;
    }
}
