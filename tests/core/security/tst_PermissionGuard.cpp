/*
 * Checks which routes a user may open, calling the guard's static functions directly with a route
 * text and an optional user. The rule table feeds one test function that runs once per row, so a
 * new rule needs only a new row there. Separate tests cover the denial type with its message and
 * the plain permission lookup. No state is kept between tests; each call gets its whole input as
 * arguments.
 */
#include "core/security/PermissionGuard.h"

#include <QTest>

// QTest carries table cells as QVariant, so the optional user has to be a known metatype before it
// can be a column or be fetched by a row.
Q_DECLARE_METATYPE(std::optional<GuardedUser>)

namespace {
// The argument order differs from the field order of GuardedUser: role and permissions come first
// here because most rows need just those, while the two flags default to false and are moved to
// the front of the aggregate.
std::optional<GuardedUser> user(QString role, QStringList permissions = {}, bool superuser = false,
                                bool superAdmin = false) {
    return GuardedUser{superuser, superAdmin, std::move(role), std::move(permissions)};
}
// An empty optional stands for the signed-out visitor, which differs from a user with an empty
// role.
const std::optional<GuardedUser> nobody;
} // namespace

class PermissionGuardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rules_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<std::optional<GuardedUser>>("who");
        QTest::addColumn<bool>("allowed");

        QTest::newRow("auth, signed out") << "/auth" << nobody << true;
        // The login rule compares the whole route text, so the query makes it another route and
        // even a signed-in cashier is refused. The fees rows further down expect the query and
        // fragment to be cut off first.
        QTest::newRow("auth with a query is not the login rule") << "/auth?x=1" << user("cashier") << false;
        QTest::newRow("dashboard signed out") << "/" << nobody << false;
        QTest::newRow("library signed out") << "/library" << nobody << false;
        QTest::newRow("superuser flag") << "/staff" << user("cashier", {}, true) << true;
        QTest::newRow("super admin") << "/staff" << user("cashier", {}, false, true) << true;
        QTest::newRow("admin role any case") << "/fees" << user("PRINCIPAL") << true;
        // Admin roles are expected to ignore case but not blanks: "PRINCIPAL" passes and " admin"
        // does not, whereas " Teacher " is trimmed as well as lower-cased.
        QTest::newRow("admin role with a blank is not an admin") << "/fees" << user(" admin") << false;
        QTest::newRow("school_admin permission") << "/staff" << user("clerk", {"school_admin"}) << true;
        QTest::newRow("teacher trimmed and lower-cased: exams") << "/exams" << user(" Teacher ") << true;
        QTest::newRow("teacher trimmed and lower-cased: library") << "/library" << user(" Teacher ") << true;
        QTest::newRow("teacher refused fees") << "/fees" << user("teacher") << false;
        QTest::newRow("cashier fees") << "/fees" << user("cashier") << true;
        QTest::newRow("fees with query judged by path") << "/fees?tab=2" << user("cashier") << true;
        QTest::newRow("fragment dropped") << "/fees#top" << user("accountant") << true;
        QTest::newRow("fee permission") << "/fees" << user("clerk", {"fees.view"}) << true;
        // Permissions are matched exactly, unlike roles, so the capital form of the "fees.view"
        // that passes in the row before grants nothing.
        QTest::newRow("fee permission in capitals") << "/fees" << user("clerk", {"FEES.VIEW"}) << false;
        QTest::newRow("star opens every guarded route") << "/staff" << user("clerk", {"*"}) << true;
        QTest::newRow("all opens every guarded route") << "/timetable" << user("clerk", {"all"}) << true;
        QTest::newRow("students always") << "/students" << user("clerk") << true;
        QTest::newRow("dashboard alias") << "/dashboard" << user("clerk") << true;
        QTest::newRow("sync center") << "/sync_center" << user("clerk") << true;
        QTest::newRow("notifications") << "/notifications" << user("clerk") << true;
        QTest::newRow("attendance staff role") << "/attendance" << user("staff") << true;
        QTest::newRow("attendance permission")
            << "/attendance" << user("clerk", {"manage_attendance"}) << true;
        QTest::newRow("staff hr manager") << "/staff" << user("hr_manager") << true;
        QTest::newRow("staff refused cashier") << "/staff" << user("cashier") << false;
        QTest::newRow("classes student role") << "/classes" << user("student") << true;
        QTest::newRow("timetable academics permission")
            << "/timetable" << user("clerk", {"academics"}) << true;
        QTest::newRow("library librarian") << "/library" << user("librarian") << true;
        QTest::newRow("branch admin exams") << "/exams" << user("branch_admin") << true;
        // A path with no rule is refused even to a branch admin, the role that opens exams in the
        // row before.
        QTest::newRow("unknown path") << "/reports" << user("branch_admin", {"fees"}) << false;
    }

    void rules() {
        QFETCH(QString, route);
        QFETCH(std::optional<GuardedUser>, who);
        QFETCH(bool, allowed);
        // Both functions must give the same answer on each row, so a change to one that leaves out
        // the other fails here.
        QCOMPARE(PermissionGuard::canUserAccessRoute(route, who), allowed);
        QCOMPARE(PermissionGuard::canAccessRoute(route, who), allowed);
    }

    void denials() {
        const AccessDenial none = PermissionGuard::getAccessDenial("/auth", nobody);
        QCOMPARE(none.type, AccessDenialType::none);
        QCOMPARE(none.message, QString());

        const AccessDenial signedOut = PermissionGuard::getAccessDenial("/fees", nobody);
        QCOMPARE(signedOut.type, AccessDenialType::unauthenticated);
        QCOMPARE(signedOut.message, QStringLiteral("Authentication required to access this area."));

        // The role is quoted in the message as it was given, blank and capital included, hence the
        // space after the bracket in the expected text.
        const AccessDenial forbidden = PermissionGuard::getAccessDenial("/staff", user(" Cashier"));
        QCOMPARE(forbidden.type, AccessDenialType::rbacForbidden);
        QCOMPARE(forbidden.message,
                 QStringLiteral("Access Denied: Your user role ( Cashier) does not have permission "
                                "to access this module."));

        QCOMPARE(PermissionGuard::getAccessDenial("/fees", user("cashier")).type, AccessDenialType::none);
        QCOMPARE(accessDenialTypeText(AccessDenialType::rbacForbidden),
                 QStringLiteral("AccessDenialType.rbacForbidden"));
    }

    void hasPermission() {
        QVERIFY(PermissionGuard::hasPermission({"school_admin"}, "fees.view"));
        QVERIFY(PermissionGuard::hasPermission({"fees.view"}, "fees.view"));
        // The trailing blank makes it another permission: nothing is trimmed in this lookup.
        QVERIFY(!PermissionGuard::hasPermission({"fees.view "}, "fees.view"));
        QVERIFY(!PermissionGuard::hasPermission({}, "fees.view"));
    }
};

QTEST_GUILESS_MAIN(PermissionGuardTest)
#include "tst_PermissionGuard.moc"
