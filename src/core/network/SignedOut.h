#pragma once

#include "core/network/DioException.h"

// A request to the server asked for once the server had ended the session here (its refresh
// refused) and before anyone signed in again: it never left this computer, so nothing goes out
// without the session's credentials.
class SignedOut final : public DioException {
public:
    explicit SignedOut(RequestOptions request);

    static inline const QString message =
        QStringLiteral("Not sent: the session has ended. Sign in again to reach the server.");
};
