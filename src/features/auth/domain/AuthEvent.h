#pragma once

#include "features/auth/data/models/TenantModel.h"

#include <QString>

#include <variant>

// Start-up asks whether a session can be restored.
struct CheckAuthStatusRequested {
    bool operator==(const CheckAuthStatusRequested&) const = default;
};

// The login page signs in with what the user typed.
struct LoginSubmitted {
    QString username;   // user name or e-mail address, trimmed by the page
    QString password;   // as typed
    bool operator==(const LoginSubmitted&) const = default;
};

// A school or campus switch.
struct SwitchTenantRequested {
    TenantModel tenant;
    bool operator==(const SwitchTenantRequested&) const = default;
};

// Sign-out.
struct LogoutRequested {
    bool operator==(const LogoutRequested&) const = default;
};

using AuthEvent = std::variant<CheckAuthStatusRequested, LoginSubmitted, SwitchTenantRequested, LogoutRequested>;
