#include "features/library/presentation/DeskFailureText.h"

#include "core/network/DioException.h"
#include "core/network/FailureMessage.h"

namespace {

// A refused connection and an error status call for different steps by the office (check the
// network, or wait for the server), so the two are never worded alike.
QString whatHappened(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const DioException& dio) {
        if (dio.requestNeverLeft())
            return QStringLiteral("The library server was not reached: ");
        const int status = dio.statusCode();
        if (dio.response() && (status < 200 || status >= 300))
            return QStringLiteral("The library server answered with an error: ");
    } catch (...) {
    }
    return QStringLiteral("The library data could not be read: ");
}

} // namespace

QString readFailureText(std::exception_ptr error) {
    return whatHappened(error) + failureMessage(error);
}
