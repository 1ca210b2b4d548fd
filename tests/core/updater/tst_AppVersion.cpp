/*
 * These tests fix how version texts are ordered and which of them count as plain. Up to three
 * numeric parts are compared as numbers, then a pre-release suffix ranks below its release, much
 * as in semantic versioning but with looser input. Text that cannot be read as a version is never
 * newer, so a bad answer cannot cause an offer.
 */
#include "core/updater/AppVersion.h"

#include <QTest>

class TestAppVersion : public QObject {
    Q_OBJECT

private slots:
    void isNewerThanRunning_data();
    void isNewerThanRunning();
    void preReleasesOrder_data();
    void preReleasesOrder();
    void isPlain_data();
    void isPlain();
};

// Every row is compared with 1.2.3. Missing parts count as zero, so "v1.3" reads as 1.3.0 and is
// newer, while "1.2" reads as 1.2.0 and is older.
void TestAppVersion::isNewerThanRunning_data() {
    QTest::addColumn<QString>("remote");
    QTest::addColumn<bool>("newer");
    QTest::newRow("patch") << "1.2.4" << true;
    QTest::newRow("v prefix, two parts") << "v1.3" << true;
    QTest::newRow("major only") << "2" << true;
    // Parts are compared as numbers: 10 is above 2, whereas a text comparison would put "1.10.0"
    // before "1.2.3".
    QTest::newRow("ten beats nine") << "1.10.0" << true;
    QTest::newRow("same") << "1.2.3" << false;
    QTest::newRow("same with blanks") << "  1.2.3 " << false;
    QTest::newRow("fourth part ignored") << "1.2.3.9" << false;
    QTest::newRow("shorter") << "1.2" << false;
    QTest::newRow("older minor") << "1.1.0" << false;
    QTest::newRow("pre-release of running") << "1.2.3-rc1" << false;
    QTest::newRow("pre-release without hyphen") << "1.2.3rc1" << false;
    QTest::newRow("pre-release of next") << "1.2.4-beta.1" << true;
    QTest::newRow("build metadata ignored") << "1.2.3+build.7" << false;
    QTest::newRow("no digits") << "latest" << false;
    QTest::newRow("empty") << "" << false;
    // The first part is too large for the usual integer types. It must not wrap or be clamped into
    // a version that looks newer.
    QTest::newRow("huge number") << "99999999999999999999.0.0" << false;
}

void TestAppVersion::isNewerThanRunning() {
    QFETCH(QString, remote);
    QFETCH(bool, newer);
    // The rows make sense only for this running version, so a change of the build's version fails
    // here with a clear message.
    QCOMPARE(AppVersion::current(), QStringLiteral("1.2.3"));
    QCOMPARE(AppVersion::isNewer(remote, AppVersion::current()), newer);
}

void TestAppVersion::preReleasesOrder_data() {
    QTest::addColumn<QString>("older");
    QTest::addColumn<QString>("newer");
    QTest::newRow("release after rc") << "1.2.3-rc1"
                                      << "1.2.3";
    // Numeric identifiers also compare as numbers, which puts rc.2 before rc.10.
    QTest::newRow("numeric identifiers") << "1.2.3-rc.2"
                                         << "1.2.3-rc.10";
    QTest::newRow("alpha before beta") << "1.2.3-alpha"
                                       << "1.2.3-beta";
    QTest::newRow("number before word") << "1.2.3-1"
                                        << "1.2.3-alpha";
    QTest::newRow("longer set later") << "1.2.3-alpha"
                                      << "1.2.3-alpha.1";
}

// The order must be strict: newer one way, not the other way round, and never newer than itself.
void TestAppVersion::preReleasesOrder() {
    QFETCH(QString, older);
    QFETCH(QString, newer);
    QVERIFY(AppVersion::isNewer(newer, older));
    QVERIFY(!AppVersion::isNewer(older, newer));
    QVERIFY(!AppVersion::isNewer(older, older));
}

// Plain means digits separated by single dots and nothing else. Blanks and suffixes that the
// comparison tolerates are refused here.
void TestAppVersion::isPlain_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("plain");
    QTest::newRow("three parts") << "1.3.0" << true;
    QTest::newRow("one part") << "2" << true;
    QTest::newRow("pre-release") << "1.3.0-rc1" << false;
    QTest::newRow("path") << "1.3/../../evil" << false;
    QTest::newRow("double dot") << "1..3" << false;
    QTest::newRow("trailing dot") << "1.3." << false;
    QTest::newRow("blank") << " 1.3" << false;
    QTest::newRow("empty") << "" << false;
}

void TestAppVersion::isPlain() {
    QFETCH(QString, version);
    QTEST(AppVersion::isPlain(version), "plain");
}

QTEST_GUILESS_MAIN(TestAppVersion)
#include "tst_AppVersion.moc"
