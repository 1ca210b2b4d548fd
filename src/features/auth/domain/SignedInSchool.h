#pragma once

#include "features/auth/data/models/Tenant.h"

#include <QString>
#include <optional>

// The school of the signed-in session, none when nobody is signed in.
std::optional<Tenant> signedInSchool();

// Its id, read when a write begins so the write leaves only under the school it was made for.
// None when nobody is signed in or the session names no school.
std::optional<QString> signedInSchoolId();
