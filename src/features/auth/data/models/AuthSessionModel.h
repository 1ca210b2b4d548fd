#pragma once

#include "features/auth/data/models/AuthSession.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

// A session's JSON is malformed in a way that cannot fall back to a default.
class SessionFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// AuthSession with its wire form: reads the sign-in answer (tokens nested or flat, the school and
// branch inside the user) and the cached profile that toJson writes.
class AuthSessionModel : public AuthSession {
public:
    AuthSessionModel() = default;
    AuthSessionModel(AuthSession session)
        : AuthSession(std::move(session)) {} // NOLINT

    // Throws SessionFormatError when the tenant would come from a "schools" list whose first
    // element is not an object; every other shape reads with defaults.
    static AuthSessionModel fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
};
