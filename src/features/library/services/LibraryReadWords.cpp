#include "features/library/services/LibraryReadWords.h"

QString libraryFailureReason(const ReadFailure& failure) {
    switch (failure.kind) {
    case ReadFailureKind::NotReached:
        return QStringLiteral("The library server was not reached: ") + failure.reason;
    case ReadFailureKind::ErrorAnswer:
        return QStringLiteral("The library server answered with an error: ") + failure.reason;
    case ReadFailureKind::Unreadable:
        return QStringLiteral("The library server's answer could not be read. Please try again or "
                              "contact support.");
    case ReadFailureKind::Local:
        break;
    }
    return failure.reason;
}
