/*
 * Feeds small JSON texts to the fromJson parsers of the user, tenant and session models and pins
 * down which key wins, what a missing or oddly typed value turns into, and which defaults apply.
 * The user and tenant parsers are checked through tables of rows, each holding one input and the
 * values expected from it. The session parser, which brings tokens, user and tenant together, is
 * checked on whole sign-in answers. A session is then written back to JSON and parsed again, to
 * show that the stored form loses nothing the model compares. The tests share no state, so their
 * order does not matter.
 */
#include "features/auth/data/models/AuthSessionModel.h"

#include <QTest>

using Json = nlohmann::ordered_json;

// Qt Test pairs a slot with the slot of the same name plus "_data": the latter fills the table,
// then the test runs once per row. Column names and types must therefore agree between the two, as
// a mismatch shows up at run time and not when compiling.
class TestAuthModels : public QObject {
    Q_OBJECT

private slots:
    void userFromJson_data();
    void userFromJson();
    void userNames_data();
    void userNames();
    void tenantFromJson_data();
    void tenantFromJson();
    void sessionFromSignInAnswers();
    void sessionWithNonObjectSchoolsEntryFails();
    void sessionRoundTrip_data();
    void sessionRoundTrip();
    void copyWithChangesOnlyTheTenant();
};

// A row streams its values in the order the columns were added, one for each column. Plain string
// literals fit the QString columns because Qt Test converts them. Each input holds just the keys
// its case needs, so the other expected values show the defaults.
void TestAuthModels::userFromJson_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("isSuperuser");
    QTest::addColumn<bool>("isStaff");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QStringList>("permissions");

    // With both keys present the code wins: "teacher", not "Teacher".
    QTest::newRow("role object takes code") << R"({"role": {"code": "teacher", "name": "Teacher"}})"
                                            << "teacher" << false << false << "" << QStringList{};
    QTest::newRow("role object with name only") << R"({"role": {"name": "Cashier"}})"
                                                << "Cashier" << false << false << "" << QStringList{};
    // An empty object, a missing role and a null role must all end as "staff".
    QTest::newRow("empty role object") << R"({"role": {}})"
                                       << "staff" << false << false << "" << QStringList{};
    QTest::newRow("no role") << "{}"
                             << "staff" << false << false << "" << QStringList{};
    QTest::newRow("null role") << R"({"role": null})"
                               << "staff" << false << false << "" << QStringList{};
    QTest::newRow("numeric role as text") << R"({"role": 7})"
                                          << "7" << false << false << "" << QStringList{};
    // The superuser flag fills in a missing role and also turns on isStaff, although the input
    // never mentions it.
    QTest::newRow("superuser without role") << R"({"is_superuser": true})"
                                            << "SUPER_ADMIN" << true << true << "" << QStringList{};
    // "MEMBER" gives way to "SUPER_ADMIN" for a superuser, while a specific role such as
    // "branch_admin" in the next row is kept.
    QTest::newRow("superuser with MEMBER role") << R"({"is_superuser": true, "role": "MEMBER"})"
                                                << "SUPER_ADMIN" << true << true << "" << QStringList{};
    QTest::newRow("superuser keeps its own role") << R"({"is_superuser": true, "role": "branch_admin"})"
                                                  << "branch_admin" << true << true << "" << QStringList{};
    // Just a JSON boolean counts as the flag; the text "true" leaves an ordinary "staff" user.
    QTest::newRow("superuser as text is not a flag") << R"({"is_superuser": "true"})"
                                                     << "staff" << false << false << "" << QStringList{};
    // The role can raise both flags by itself, whatever its letter case, and its text is kept as
    // written.
    QTest::newRow("mixed-case superadmin role") << R"({"role": "SuperAdmin"})"
                                                << "SuperAdmin" << true << true << "" << QStringList{};
    // The spaces stop this role from raising the flags, and they stay in the stored role.
    // isSuperAdmin() is more lenient, as the padded row of userNames_data shows.
    QTest::newRow("padded super_admin is not the flag")
        << R"({"role": " super_admin "})"
        << " super_admin " << false << false << "" << QStringList{};
    QTest::newRow("staff flag") << R"({"is_staff": true})"
                                << "staff" << false << true << "" << QStringList{};
    QTest::newRow("nested user, flags at top") << R"({"user": {"role": "teacher"}, "is_staff": true})"
                                               << "teacher" << false << true << "" << QStringList{};
    // The part before the "@" becomes the username, here "asha"; without an "@", as in the next
    // row, the whole text is taken.
    QTest::newRow("username from email") << R"({"email": "asha@school.test"})"
                                         << "staff" << false << false << "asha" << QStringList{};
    QTest::newRow("username is email without at")
        << R"({"email": "asha.school"})"
        << "staff" << false << false << "asha.school" << QStringList{};
    QTest::newRow("explicit username") << R"({"email": "a@b.c", "username": "ab"})"
                                       << "staff" << false << false << "ab" << QStringList{};
    // The outer list replaces the nested one and is not merged with it, so "inner" is gone. Within
    // the list null is dropped and the number 3 becomes the text "3".
    QTest::newRow("top-level permissions win")
        << R"({"user": {"permissions": ["inner"]}, "permissions": ["fees.manage", null, 3]})"
        << "staff" << false << false << "" << QStringList{"fees.manage", "3"};
    QTest::newRow("nested permissions when top has none")
        << R"({"user": {"permissions": ["attendance.view"]}})"
        << "staff" << false << false << "" << QStringList{"attendance.view"};
    // A bare string is not taken as a list of one: the user ends with no permissions.
    QTest::newRow("permissions not a list") << R"({"permissions": "fees.manage"})"
                                            << "staff" << false << false << "" << QStringList{};
}

void TestAuthModels::userFromJson() {
    QFETCH(QString, json);
    const UserModel user = UserModel::fromJson(Json::parse(json.toStdString()));
    // QTEST compares with the named column of the current row and leaves the function at the first
    // mismatch, so one failure hides the later checks of that row.
    QTEST(user.role, "role");
    QTEST(user.isSuperuser, "isSuperuser");
    QTEST(user.isStaff, "isStaff");
    QTEST(user.username, "username");
    QTEST(user.permissions, "permissions");
}

// isSuperAdmin() is a separate question from the isSuperuser field: it is computed from the user
// and accepts more spellings of the role.
void TestAuthModels::userNames_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<bool>("isSuperAdmin");

    QTest::newRow("both names") << R"({"id": 12, "first_name": "Asha", "last_name": "Rao", "username": "ar"})"
                                << "12"
                                << "Asha Rao" << false;
    // With one name missing, the full name has no trailing space, and the username is not used as
    // long as a name exists.
    QTest::newRow("first name only") << R"({"first_name": "Asha", "username": "ar"})"
                                     << ""
                                     << "Asha" << false;
    QTest::newRow("no names gives username") << R"({"username": "ar"})"
                                             << ""
                                             << "ar" << false;
    // The fallback works field by field: "A" comes from the nested user and "B" from the top
    // level, giving "A B".
    QTest::newRow("nested fields fall back to top") << R"({"user": {"first_name": "A"}, "last_name": "B"})"
                                                    << ""
                                                    << "A B" << false;
    QTest::newRow("padded super_admin role") << R"({"role": "  super_admin "})"
                                             << ""
                                             << "" << true;
    // A role that merely contains "super_admin" is enough, so a new role name with that text in it
    // would also count.
    QTest::newRow("role containing super_admin") << R"({"role": "tenant_super_admin"})"
                                                 << ""
                                                 << "" << true;
    QTest::newRow("superuser role") << R"({"role": "Superuser"})"
                                    << ""
                                    << "" << true;
    QTest::newRow("teacher") << R"({"role": "teacher"})"
                             << ""
                             << "" << false;
}

void TestAuthModels::userNames() {
    QFETCH(QString, json);
    const UserModel user = UserModel::fromJson(Json::parse(json.toStdString()));
    QTEST(user.id, "id");
    QTEST(user.fullName(), "fullName");
    QTEST(user.isSuperAdmin(), "isSuperAdmin");
}

void TestAuthModels::tenantFromJson_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("branchId"); // "<absent>" when absent
    QTest::addColumn<QString>("branchName");

    // Stands for an optional without a value, so that a missing branch can be told from an empty
    // one. The test function must use the same text.
    const QString absent = QStringLiteral("<absent>");
    QTest::newRow("empty gives defaults") << "{}"
                                          << "default_tenant"
                                          << "Vantora School"
                                          << "ORVO" << absent << absent;
    QTest::newRow("plain fields")
        << R"({"id": 5, "name": "North", "code": "N", "branch_id": "b", "branch_name": "B"})"
        << "5"
        << "North"
        << "N"
        << "b"
        << "B";
    QTest::newRow("alternative keys") << R"({"tenant_id": "t", "school_name": "S", "slug": "s"})"
                                      << "t"
                                      << "S"
                                      << "s" << absent << absent;
    // The tenant wrapper wins over the school beside it. Its missing code takes the default and is
    // not borrowed from elsewhere.
    QTest::newRow("tenant wrapper") << R"({"tenant": {"id": "t1", "name": "T"}, "school": {"id": "s1"}})"
                                    << "t1"
                                    << "T"
                                    << "ORVO" << absent << absent;
    QTest::newRow("school wrapper") << R"({"school": {"id": "s1", "code": "SC"}})"
                                    << "s1"
                                    << "Vantora School"
                                    << "SC" << absent << absent;
    // The branch object wins over the flat key: the id is "9", from the number 9, and not "x".
    QTest::newRow("branch object beside")
        << R"({"id": "s", "branch": {"id": 9, "name": "East"}, "branch_id": "x"})"
        << "s"
        << "Vantora School"
        << "ORVO"
        << "9"
        << "East";
    // A branch given as text is ignored, so the id comes from branch_id and the name stays absent.
    QTest::newRow("branch not an object") << R"({"id": "s", "branch": "east", "branch_id": "b2"})"
                                          << "s"
                                          << "Vantora School"
                                          << "ORVO"
                                          << "b2" << absent;
    // An array is not an error here: it yields the same defaults as an empty object.
    QTest::newRow("not an object") << "[1, 2]"
                                   << "default_tenant"
                                   << "Vantora School"
                                   << "ORVO" << absent << absent;
}

void TestAuthModels::tenantFromJson() {
    QFETCH(QString, json);
    const TenantModel tenant = TenantModel::fromJson(Json::parse(json.toStdString()));
    const QString absent = QStringLiteral("<absent>");
    QTEST(tenant.id, "id");
    QTEST(tenant.name, "name");
    QTEST(tenant.code, "code");
    QTEST(tenant.branchId.value_or(absent), "branchId");
    QTEST(tenant.branchName.value_or(absent), "branchName");
}

void TestAuthModels::sessionFromSignInAnswers() {
    // Nested tokens, school and branch inside the user.
    const AuthSessionModel nested = AuthSessionModel::fromJson(Json::parse(R"({
        "tokens": {"access": "A1", "refresh": "R1"},
        "user": {"id": "u1", "email": "asha@school.test", "role": {"code": "cashier"},
                 "school": {"id": "s1", "name": "North School", "code": "NS"},
                 "branch": {"id": "b1", "name": "East Campus"}}})"));
    QCOMPARE(nested.access, QStringLiteral("A1"));
    QCOMPARE(nested.refresh, QStringLiteral("R1"));
    // The answer has no username, so this one is derived from the email.
    QCOMPARE(nested.user.username, QStringLiteral("asha"));
    QCOMPARE(nested.user.role, QStringLiteral("cashier"));
    // The branch sits beside the school in the user, yet it must end up in the tenant.
    QCOMPARE(nested.tenant,
             TenantModel("s1", "North School", "NS", QStringLiteral("b1"), QStringLiteral("East Campus")));
    QVERIFY(!nested.isOffline);

    // Flat tokens, permissions beside the user, a school list, an offline flag.
    const AuthSessionModel flat = AuthSessionModel::fromJson(Json::parse(R"({
        "access": "A2", "refresh": "R2", "permissions": ["fees.manage"], "is_offline": true,
        "user": {"id": 3, "schools": [{"id": "s9", "name": "Nine"}]}})"));
    QCOMPARE(flat.access, QStringLiteral("A2"));
    QCOMPARE(flat.user.permissions, QStringList{"fees.manage"});
    // Without a tenant or a school, the tenant is taken from the entry in the user's schools list.
    QCOMPARE(flat.tenant.id, QStringLiteral("s9"));
    QVERIFY(flat.isOffline);

    // Nothing at all: empty tokens and the default tenant.
    const AuthSessionModel empty = AuthSessionModel::fromJson(Json::object());
    QVERIFY(empty.access.isEmpty() && empty.refresh.isEmpty());
    QCOMPARE(empty.tenant, TenantModel("default_tenant", "Vantora School", "ORVO"));
    QCOMPARE(empty.user.role, QStringLiteral("staff"));

    // A school with a branch that is not an object keeps the school's own branch fields.
    const AuthSessionModel textBranch = AuthSessionModel::fromJson(Json::parse(R"({
        "user": {"school": {"id": "s1", "branch_id": "b7", "branch_name": "Seven"}, "branch": "b1"}})"));
    QCOMPARE(textBranch.tenant.branchId, std::optional<QString>("b7"));
    QCOMPARE(textBranch.tenant.branchName, std::optional<QString>("Seven"));

    // "is_offline" given as text is not the flag; a top-level tenant wins over the user's school.
    const AuthSessionModel tenantFirst = AuthSessionModel::fromJson(Json::parse(R"({
        "is_offline": "true", "tenant": {"id": "t"}, "user": {"school": {"id": "s"}}})"));
    QVERIFY(!tenantFirst.isOffline);
    QCOMPARE(tenantFirst.tenant.id, QStringLiteral("t"));
}

// A schools entry that is plain text raises SessionFormatError, unlike the text branch above,
// which is passed over.
void TestAuthModels::sessionWithNonObjectSchoolsEntryFails() {
    QVERIFY_THROWS_EXCEPTION(SessionFormatError,
                             AuthSessionModel::fromJson(Json::parse(R"({"user": {"schools": ["s1"]}})")));
    // An empty list is simply no tenant information.
    QCOMPARE(AuthSessionModel::fromJson(Json::parse(R"({"user": {"schools": []}})")).tenant.id,
             QStringLiteral("default_tenant"));
}

void TestAuthModels::sessionRoundTrip_data() {
    QTest::addColumn<QString>("json");
    // The tokens are nested here but written flat, and the username "x" is derived from the email,
    // so the second parse reads a different layout and must still give an equal session.
    QTest::newRow("full") << R"({"tokens": {"access": "a", "refresh": "r"}, "is_offline": true,
        "user": {"id": 1, "email": "x@y.z", "first_name": "X", "last_name": "Y", "phone": "+91",
                 "role": "teacher", "is_staff": true, "permissions": ["a", "b"],
                 "school": {"id": "s", "name": "S", "code": "C"}, "branch": {"id": "b", "name": "B"}}})";
    QTest::newRow("superuser") << R"({"user": {"is_superuser": true, "username": "root"}})";
    QTest::newRow("empty") << "{}";
}

void TestAuthModels::sessionRoundTrip() {
    QFETCH(QString, json);
    const AuthSessionModel session = AuthSessionModel::fromJson(Json::parse(json.toStdString()));
    const Json written = session.toJson();
    // Equality covers the derived values too: whatever the first parse filled in must survive
    // being written and read as explicit input.
    QCOMPARE(AuthSessionModel::fromJson(written), session);
    // Key order of the stored profile.
    QStringList keys;
    for (const auto& [key, value] : written.items())
        keys << QString::fromStdString(key);
    // ordered_json keeps insertion order, which makes this check meaningful; the default json type
    // would sort the keys. The extra parentheses keep the commas in the braces from splitting the
    // macro's arguments.
    QCOMPARE(keys, (QStringList{"access", "refresh", "user", "tenant", "is_offline"}));
    // The key must be written even when there is no branch, as in the "empty" row.
    QVERIFY(written["tenant"].contains("branch_id"));
}

void TestAuthModels::copyWithChangesOnlyTheTenant() {
    AuthSession session;
    session.user.id = QStringLiteral("u");
    session.access = QStringLiteral("a");
    const TenantModel other("t2", "Two", "T2", QStringLiteral("ALL"), QStringLiteral("All Campuses (HQ)"));
    const AuthSession moved = session.copyWith(other);
    QCOMPARE(moved.tenant, other);
    QCOMPARE(moved.user, session.user);
    QCOMPARE(moved.access, session.access);
    // Sessions that differ just in their tenant must not compare equal.
    QVERIFY(moved != session);
}

// Supplies main() with a QCoreApplication, so the test needs no display. The moc include below is
// required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestAuthModels)
#include "tst_AuthModels.moc"
