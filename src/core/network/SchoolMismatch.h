#pragma once

#include "core/network/DioException.h"

// A request bound to one school (RequestOptions::school) met another signed-in school, or none,
// just before it would have been sent: it never left this computer.
class SchoolMismatch final : public DioException {
public:
    explicit SchoolMismatch(RequestOptions request);
};
