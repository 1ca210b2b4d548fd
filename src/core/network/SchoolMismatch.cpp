#include "core/network/SchoolMismatch.h"

SchoolMismatch::SchoolMismatch(RequestOptions request)
    : DioException(DioExceptionType::cancel,
                   QStringLiteral("Not sent: the request belongs to a school that is not signed in now."),
                   std::move(request)) {
    setRequestNeverLeft();
}
