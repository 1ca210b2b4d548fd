#pragma once

#include <QString>
#include <optional>

enum class FailureCategory {
    uncertainOutcome,
    dnsOrTlsError,
    unauthorized,
    forbidden,
    rateLimited,
    validationError,
    serverError,
    serviceUnavailable,
    unknown,
};

// "FailureCategory.rateLimited" and so on.
QString failureCategoryName(FailureCategory category);

// A backend failure as the user and the caller's retry logic see it.
struct NetworkFailure {
    FailureCategory category = FailureCategory::unknown;
    QString message;                        // fit to show to the user
    std::optional<QString> technicalDetail; // for developers, credentials removed
    std::optional<int> statusCode;
    bool isSafeToRetry = false;      // sending again cannot create a duplicate
    bool isOutcomeUncertain = false; // the server may have carried it out although no answer came

    QString toString() const;
    bool operator==(const NetworkFailure&) const = default;
};
