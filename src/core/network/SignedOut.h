#pragma once

#include "core/network/DioException.h"

// A request of a session asked for once the session here had ended (its refresh refused, a
// sign-out) and before anyone signed in again: it never left this computer, so nothing goes out
// without the session's credentials.
class SignedOut final : public DioException {
public:
    explicit SignedOut(RequestOptions request);

    static inline const QString message =
        QStringLiteral("Not sent: the session has ended. Sign in again to reach the server.");
};
