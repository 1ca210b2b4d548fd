#include "features/library/presentation/DeskFailureText.h"

#include "core/network/NetworkErrorHandler.h"
#include "features/library/data/repositories/LibraryRemoteRepository.h"

namespace {
bool isUnreadableAnswer(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const LibraryAnswerError&) {
        return true;
    } catch (...) {
    }
    return false;
}
} // namespace

QString readFailureText(std::exception_ptr error) {
    return QStringLiteral("The library server was not reached: ") +
           NetworkErrorHandler().handle(error).message;
}

QString writeFailureText(std::exception_ptr error) {
    if (isUnreadableAnswer(error))
        return QStringLiteral("The server's answer could not be read.");
    return NetworkErrorHandler().handle(error).message;
}

bool writeOutcomeUncertain(std::exception_ptr error) {
    return isUnreadableAnswer(error) || NetworkErrorHandler().handle(error).isOutcomeUncertain;
}
