/*
 * Derives both the message and the never-left mark of the error from its reason.
 */
#include "core/network/SchoolMismatch.h"

namespace {
QString textOf(SchoolMismatch::Reason reason) {
    switch (reason) {
    case SchoolMismatch::Reason::switching:
        return QStringLiteral("Not sent: the active school is being switched.");
    case SchoolMismatch::Reason::givenUp:
        return QStringLiteral(
            "Given up on its way: the request's school is no longer signed in, so its answer "
            "was not waited for.");
    // Leaves the switch for the return below it, which also serves as the function's end for a
    // value outside the enum.
    case SchoolMismatch::Reason::otherSchool:
        break;
    }
    return QStringLiteral("Not sent: the request belongs to a school that is not signed in now.");
}
} // namespace

SchoolMismatch::SchoolMismatch(RequestOptions request, Reason reason)
    : DioException(DioExceptionType::cancel, textOf(reason), std::move(request))
    , m_reason(reason) {
    // A givenUp request had already been sent, so it must not be marked as one that never left.
    if (reason != Reason::givenUp)
        setRequestNeverLeft();
}
