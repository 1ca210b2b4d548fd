/*
 * Checks how the signed-in session's role and superuser flag turn into administrator rights. Each
 * table row sets up one session, then the user found for it goes through both role checks. A last
 * case clears the service locator and asks again without any session.
 */
#include "features/academics/domain/AcademicRoles.h"
#include "features/auth/data/models/User.h"
#include "support/SessionFixture.h"

#include <QTest>

class AcademicRolesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rolesOfTheSignedInUser_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("superuser");
        QTest::addColumn<bool>("schoolAdmin");
        QTest::addColumn<bool>("branchAdmin");
        QTest::newRow("no user") << false << "" << false << false << false;
        QTest::newRow("principal in capitals") << true << "PRINCIPAL" << false << false << true;
        QTest::newRow("Branch_Admin") << true << "Branch_Admin" << false << false << true;
        QTest::newRow("school_admin") << true << "school_admin" << false << true << false;
        QTest::newRow("Admin") << true << "Admin" << false << true << false;
        QTest::newRow("super_admin") << true << "super_admin" << false << true << false;
        // The same role without the flag gives false and true, as the Branch_Admin row shows; the
        // superuser flag raises only the school-admin answer.
        QTest::newRow("superuser with branch_admin") << true << "branch_admin" << true << true << true;
        QTest::newRow("teacher") << true << "teacher" << false << false << false;
        QTest::newRow("role with blanks is not trimmed") << true << " principal" << false << false << false;
    }
    void rolesOfTheSignedInUser() {
        QFETCH(bool, signedIn);
        QFETCH(QString, role);
        QFETCH(bool, superuser);
        // The fixture has to exist before currentUser() is called. With nullopt the user is null,
        // and both role checks must accept that and answer false.
        SessionFixture f(signedIn ? std::optional<AuthSession>(sessionFor(role, superuser)) : std::nullopt);
        const User* user = AcademicRoles::currentUser();
        QCOMPARE(user != nullptr, signedIn);
        QTEST(AcademicRoles::isSchoolAdmin(user), "schoolAdmin");
        QTEST(AcademicRoles::isBranchAdmin(user), "branchAdmin");
    }

    void noAuthenticationServiceMeansNoUser() {
        ServiceLocator::instance().reset();
        QVERIFY(!AcademicRoles::currentUser());
        QVERIFY(!AcademicRoles::canEditStructure(AcademicRoles::currentUser()));
    }
};

// No widget is created here, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(AcademicRolesTest)
#include "tst_AcademicRoles.moc"
