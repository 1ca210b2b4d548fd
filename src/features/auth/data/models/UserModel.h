#pragma once

#include "features/auth/data/models/User.h"

#include <nlohmann/json.hpp>

// User with its wire form. The reader accepts the sign-in answer, the "/auth/me/" answer and the
// cached profile alike and never fails on a missing key.
class UserModel : public User {
public:
    UserModel() = default;
    UserModel(User user)
        : User(std::move(user)) {} // NOLINT(google-explicit-constructor)

    static UserModel fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
};
