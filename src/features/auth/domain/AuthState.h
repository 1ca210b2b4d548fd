#pragma once

#include "features/auth/data/models/AuthSession.h"

#include <QMetaType>
#include <QString>
#include <optional>
#include <variant>

// Before the first event.
struct AuthInitial {
    bool operator==(const AuthInitial&) const = default;
};

// An operation is under way; `message` names it.
struct AuthLoading {
    QString message;
    bool operator==(const AuthLoading&) const = default;
};

// Signed in.
struct AuthAuthenticated {
    AuthSession session;
    bool operator==(const AuthAuthenticated&) const = default;
};

// Signed out; tells whether a record of the last online sign-in exists and whose it is, and, when
// the server ended the session or the stored sign-in is locked in the keyring, why (the login page
// shows `reason`).
struct AuthUnauthenticated {
    bool hasOfflineCredentials = false;
    std::optional<QString> cachedUsername;
    std::optional<QString> reason;
    bool operator==(const AuthUnauthenticated&) const = default;
};

// The last sign-in failed; the login page shows `message`.
struct AuthFailureState {
    QString message;
    bool isNetworkError = false;
    bool operator==(const AuthFailureState&) const = default;
};

using AuthState =
    std::variant<AuthInitial, AuthLoading, AuthAuthenticated, AuthUnauthenticated, AuthFailureState>;

Q_DECLARE_METATYPE(AuthState)

// "AuthLoading(Logging out...)" and so on, for diagnostics; never includes a token.
QString describe(const AuthState& state);

// The school and campus a signed-in state works in, as one key; empty for every other state. Pages
// compare it to tell a school switch from a repeated sign-in.
QString workplaceKey(const AuthState& state);
