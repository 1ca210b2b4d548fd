#pragma once

struct User;

// Who may change the academic structure. Both the classes page and the timetable page ask these, so
// the route's other users (teachers, students) see the same read-only pages everywhere. The role
// is compared in lower case; no user (signed out) passes neither test. The tests are independent: a
// superuser whose role is "branch_admin" passes both.
namespace AcademicRoles {

// The signed-in user of AuthBloc when it is registered and authenticated, else null. Valid until
// the authentication state next changes.
const User* currentUser();

// A superuser, or the role "super_admin", "school_admin" or "admin".
bool isSchoolAdmin(const User* user);
// The role "branch_admin" or "principal".
bool isBranchAdmin(const User* user);
// Either of the two: may write classes, sections, class subjects and timetable slots.
bool canEditStructure(const User* user);

} // namespace AcademicRoles
