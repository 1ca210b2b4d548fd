#include "features/library/presentation/DeskFailureText.h"

#include "core/network/FailureMessage.h"

QString readFailureText(std::exception_ptr error) {
    return QStringLiteral("The library server was not reached: ") + failureMessage(error);
}
