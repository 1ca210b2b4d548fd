/*
 * Turns a failure and its category into fixed English text. The category names carry their enum's
 * name as prefix, and toString builds one line from them and the other fields.
 */
#include "core/network/NetworkFailure.h"

QString failureCategoryName(FailureCategory category) {
    switch (category) {
    case FailureCategory::uncertainOutcome:
        return QStringLiteral("FailureCategory.uncertainOutcome");
    case FailureCategory::dnsOrTlsError:
        return QStringLiteral("FailureCategory.dnsOrTlsError");
    case FailureCategory::unauthorized:
        return QStringLiteral("FailureCategory.unauthorized");
    case FailureCategory::forbidden:
        return QStringLiteral("FailureCategory.forbidden");
    case FailureCategory::rateLimited:
        return QStringLiteral("FailureCategory.rateLimited");
    case FailureCategory::validationError:
        return QStringLiteral("FailureCategory.validationError");
    case FailureCategory::serverError:
        return QStringLiteral("FailureCategory.serverError");
    case FailureCategory::serviceUnavailable:
        return QStringLiteral("FailureCategory.serviceUnavailable");
    case FailureCategory::unknown:
        // No default label stands here, so a compiler can warn when a new category has no name.
        // Unknown, and a value outside the enum, reach the return below the switch.
        break;
    }
    return QStringLiteral("FailureCategory.unknown");
}

// Leaves technicalDetail out, so a text printed this way does not show that a detail exists. A
// failure without a status code prints "statusCode: null".
QString NetworkFailure::toString() const {
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("NetworkFailure(category: ") + failureCategoryName(category) +
           QStringLiteral(", statusCode: ") +
           (statusCode ? QString::number(*statusCode) : QStringLiteral("null")) +
           QStringLiteral(", isSafeToRetry: ") + flag(isSafeToRetry) +
           QStringLiteral(", isOutcomeUncertain: ") + flag(isOutcomeUncertain) +
           QStringLiteral(", message: ") + message + QStringLiteral(")");
}
