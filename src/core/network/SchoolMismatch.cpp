#include "core/network/SchoolMismatch.h"

SchoolMismatch::SchoolMismatch(RequestOptions request, Reason reason)
    : DioException(
          DioExceptionType::cancel,
          reason == Reason::switching
              ? QStringLiteral("Not sent: the active school is being switched.")
              : QStringLiteral("Not sent: the request belongs to a school that is not signed in now."),
          std::move(request))
    , m_reason(reason) {
    setRequestNeverLeft();
}
