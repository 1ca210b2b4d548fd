#include "features/library/services/LibraryReadWords.h"

QString libraryFailureReason(const ReadFailure& failure) {
    return serviceFailureReason(failure, QStringLiteral("The library server"));
}
