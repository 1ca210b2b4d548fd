#pragma once

#include "core/network/DioException.h"

// A request bound to one school (RequestOptions::school) met another signed-in school, or none,
// just before it would have been sent, or a write met a school switch under way (SchoolSwitchHold):
// it never left this computer. Or a read already on its way was given up when a switch ended with
// another school signed in (givenUp): it left, and its answer was not waited for.
class SchoolMismatch final : public DioException {
public:
    enum class Reason { otherSchool, switching, givenUp };
    explicit SchoolMismatch(RequestOptions request, Reason reason = Reason::otherSchool);
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};
