#include "features/library/services/LibraryReadWords.h"

QString libraryFailureReason(const ReadFailure& failure) {
    switch (failure.kind) {
    case ReadFailureKind::NotReached:
        // The general reason says "could not be reached" too: the desk says it once, in its own words.
        return QStringLiteral("The library server could not be reached. Please check your connection "
                              "and try again.");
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
