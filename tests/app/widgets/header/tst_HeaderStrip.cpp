#include "app/PlatformModeController.h"
#include "app/widgets/header/HeaderStrip.h"
#include "app/widgets/header/HeaderStripHost.h"
#include "app/widgets/header/SwitcherMenu.h"
#include "core/di/ServiceLocator.h"
#include "ui/theme/AppThemeController.h"
#include "ui/widgets/SnackBar.h"

#include <QLabel>
#include <QToolButton>
#include <QtTest>

namespace {

// A frame with fixed values that records what the strip asks of it.
class FakeHost final : public HeaderStripHost {
public:
    QWidget window;
    std::optional<User> signedIn = User{};
    std::optional<Tenant> tenant;
    QString school = QStringLiteral("Aspen School System");
    QString campusName = QStringLiteral("All Campuses (HQ)");
    std::optional<QString> campusId;
    bool superAdmin = false;
    bool platformView = false;
    int unread = 0;
    QList<PlatformTenantItem> tenants;
    QList<CampusBranchModel> branches;
    QStringList calls;

    FakeHost() {
        window.resize(1800, 900);
        window.show();
    }

    QWidget* context() override { return &window; }
    std::optional<User> user() const override { return signedIn; }
    std::optional<Tenant> sessionTenant() const override { return tenant; }
    QString schoolName() const override { return school; }
    QString userDisplayName() const override { return QStringLiteral("Asha Rahman"); }
    QString userInitial() const override { return QStringLiteral("A"); }
    bool isSuperAdmin() const override { return superAdmin; }
    bool isPlatformView() const override { return platformView; }
    QString selectedCampusName() const override { return campusName; }
    std::optional<QString> selectedCampusId() const override { return campusId; }
    int unreadNotificationsCount() const override { return unread; }
    QList<PlatformTenantItem> platformTenants() const override { return tenants; }
    QList<CampusBranchModel> liveBranches() const override { return branches; }
    void setSelectedCampus(const QString& name, const std::optional<QString>& id) override {
        campusName = name;
        campusId = id;
        calls << QStringLiteral("campus:%1:%2").arg(name, id.value_or(QStringLiteral("-")));
    }
    void setLiveBranches(const QList<CampusBranchModel>& list) override {
        branches = list;
        calls << QStringLiteral("branches:%1").arg(list.size());
    }
    void reloadLiveBranches(const std::optional<QString>& schoolId) override {
        calls << QStringLiteral("reload:%1").arg(schoolId.value_or(QStringLiteral("-")));
    }
    void go(const QString& location) override { calls << QStringLiteral("go:") + location; }
    QCoro::Task<> pushNotifications() override {
        calls << QStringLiteral("push:/notifications");
        co_return;
    }
    void reloadUnreadCount() override { calls << QStringLiteral("reloadUnread"); }
    void openSearch() override { calls << QStringLiteral("search"); }
    void openShortcuts() override { calls << QStringLiteral("shortcuts"); }
    void openAuditStream() override { calls << QStringLiteral("audit"); }
    void openAbout() override { calls << QStringLiteral("about"); }
    void signOut() override { calls << QStringLiteral("signOut"); }
};

User userWith(const QString& role, bool superuser = false) {
    User user;
    user.role = role;
    user.isSuperuser = superuser;
    return user;
}

QStringList quickTexts(const HeaderStrip& strip) {
    QStringList texts;
    for (QToolButton* button : strip.quickButtons())
        texts << button->text();
    return texts;
}

PlatformTenantItem tenantItem(const QString& id, const QString& name, const QString& code) {
    return PlatformTenantItem::fromJson(
        {{"id", id.toStdString()}, {"name", name.toStdString()}, {"tenant_code", code.toStdString()}});
}

} // namespace

class TestHeaderStrip : public QObject {
    Q_OBJECT

private slots:
    void init() {
        ServiceLocator::instance().reset();
        PlatformModeController::setPlatformMode(false);
    }

    void breakpoints_data();
    void breakpoints();
    void quickActionsFollowRoleAndView_data();
    void quickActionsFollowRoleAndView();
    void superAdministratorPartsAndPlatformChip();
    void campusButtonIconAndTooltip();
    void bellBadgeAndActions();
    void schoolMenuFallsBackToSampleRows();
    void schoolChoiceSwitchesThenResetsCampuses();
    void schoolRowWithoutIdIsOfferedByCode();
    void campusMenuDefaultsAndChoices();
};

void TestHeaderStrip::breakpoints_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("schoolMax");
    QTest::addColumn<int>("campusMax");
    QTest::addColumn<int>("userMax");
    QTest::addColumn<bool>("searchBox");
    QTest::addColumn<bool>("quickRow");
    QTest::addColumn<QString>("badge");
    QTest::newRow("1199") << 1199 << 100 << 75 << 65 << false << false << "Super";
    QTest::newRow("1200") << 1200 << 140 << 95 << 85 << false << false << "Super Admin";
    QTest::newRow("1499") << 1499 << 140 << 95 << 85 << false << false << "Super Admin";
    QTest::newRow("1500") << 1500 << 180 << 120 << 120 << true << false << "Super Admin";
    QTest::newRow("1649") << 1649 << 180 << 120 << 120 << true << false << "Super Admin";
    QTest::newRow("1650") << 1650 << 180 << 120 << 120 << true << true << "Super Admin";
}

void TestHeaderStrip::breakpoints() {
    QFETCH(int, width);
    QFETCH(int, schoolMax);
    QFETCH(int, campusMax);
    QFETCH(int, userMax);
    QFETCH(bool, searchBox);
    QFETCH(bool, quickRow);
    QFETCH(QString, badge);

    FakeHost host;
    host.superAdmin = true;
    host.school = QStringLiteral("A School Whose Name Is Far Too Long To Fit Any Header Strip At All");
    HeaderStrip strip(host, &host.window);
    strip.resize(width, 46);
    strip.show();

    QCOMPARE(strip.part("schoolLabel")->maximumWidth(), schoolMax);
    QCOMPARE(strip.part("campusLabel")->maximumWidth(), campusMax);
    QCOMPARE(strip.part("userName")->maximumWidth(), userMax);
    QVERIFY(static_cast<QLabel*>(strip.part("schoolLabel"))->text().endsWith(QChar(0x2026)));
    QCOMPARE(strip.part("searchBox")->isVisibleTo(&strip), searchBox);
    QCOMPARE(strip.part("searchIcon")->isVisibleTo(&strip), !searchBox);
    QCOMPARE(strip.part("quickRow")->isVisibleTo(&strip), quickRow);
    QCOMPARE(strip.part("quickMenu")->isVisibleTo(&strip), !quickRow);
    QCOMPARE(static_cast<QLabel*>(strip.part("superBadge"))->text(), badge);

    // Both search forms open the search.
    QWidget* search = strip.part(searchBox ? "searchBox" : "searchIcon");
    QTest::mouseClick(search, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(host.calls, QStringList{"search"});
}

void TestHeaderStrip::quickActionsFollowRoleAndView_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("superuser");
    QTest::addColumn<bool>("platformView");
    QTest::addColumn<QStringList>("buttons");
    const QStringList withApprovals{"Classes", "Approvals Hub", "Staff", "Timetable"};
    const QStringList without{"Classes", "Staff", "Timetable"};
    QTest::newRow("Admin in any case") << "ADMIN" << false << false << withApprovals;
    QTest::newRow("school_admin") << "school_admin" << false << false << withApprovals;
    QTest::newRow("teacher") << "teacher" << false << false << without;
    QTest::newRow("superuser flag") << "teacher" << true << false << withApprovals;
    QTest::newRow("platform view") << "super_admin" << true << true << QStringList{"Audit Stream"};
}

void TestHeaderStrip::quickActionsFollowRoleAndView() {
    QFETCH(QString, role);
    QFETCH(bool, superuser);
    QFETCH(bool, platformView);
    QFETCH(QStringList, buttons);
    FakeHost host;
    host.signedIn = userWith(role, superuser);
    host.platformView = platformView;
    HeaderStrip strip(host, &host.window);
    strip.resize(1700, 46);
    QCOMPARE(quickTexts(strip), buttons);

    // The menu offers the same choices under their longer names.
    SwitcherMenu* menu = strip.openQuickActionsMenu();
    QCOMPARE(menu->rows().size(), buttons.size());
    menu->choose(menu->values().first());
    QCOMPARE(host.calls.last(), platformView ? QStringLiteral("audit") : QStringLiteral("go:/classes"));
    if (buttons.contains("Approvals Hub")) {
        QCOMPARE(menu->rows().at(1).title, QStringLiteral("Approvals Hub"));
        QVERIFY(menu->rows().at(1).bold);
        QTest::mouseClick(strip.quickButtons().at(1), Qt::LeftButton);
        QCOMPARE(host.calls.last(), QStringLiteral("go:/classes?tab=approvals"));
    }
}

void TestHeaderStrip::superAdministratorPartsAndPlatformChip() {
    FakeHost host;
    HeaderStrip strip(host, &host.window);
    strip.resize(1600, 46);
    QVERIFY(!strip.part("platformChip")->isVisibleTo(&strip));
    QVERIFY(!strip.part("superBadge")->isVisibleTo(&strip));
    QVERIFY(!strip.openSchoolMenu()->values().contains("__platform_mode__"));

    host.superAdmin = true;
    strip.refresh();
    QVERIFY(strip.part("platformChip")->isVisibleTo(&strip));
    QVERIFY(strip.part("superBadge")->isVisibleTo(&strip));
    QCOMPARE(strip.part("platformChip")->toolTip(),
             QStringLiteral("Switch to Platform Administration (Tenants, Applications, SaaS)"));
    QCOMPARE(strip.part("platformChipState")->property("glyph").toString(), QStringLiteral("swap_horiz"));

    QTest::mouseClick(strip.part("platformChip"), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(PlatformModeController::isPlatformMode());
    QCOMPARE(host.calls, QStringList{"go:/"});

    host.platformView = true;
    strip.refresh();
    QCOMPARE(strip.part("platformChip")->toolTip(),
             QStringLiteral("Platform Mode Active (Click to switch to School Dashboard)"));
    QCOMPARE(strip.part("platformChipState")->property("glyph").toString(), QStringLiteral("check_circle"));
    QVERIFY(strip.part("superBadge")->isVisibleTo(&strip));
    QTest::mouseClick(strip.part("platformChip"), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!PlatformModeController::isPlatformMode());

    // Its school menu starts with the way into platform view.
    SwitcherMenu* menu = strip.openSchoolMenu();
    QCOMPARE(menu->values().first(), QStringLiteral("__platform_mode__"));
    host.calls.clear();
    menu->choose("__platform_mode__");
    QVERIFY(PlatformModeController::isPlatformMode());
    QCOMPARE(host.calls, QStringList{"go:/"});
}

void TestHeaderStrip::campusButtonIconAndTooltip() {
    FakeHost host;
    HeaderStrip strip(host, &host.window);
    QCOMPARE(strip.part("campusIcon")->property("glyph").toString(), QStringLiteral("corporate_fare"));
    QCOMPARE(strip.part("campus")->toolTip(),
             QStringLiteral("Active Campus: All Campuses (HQ) (Click to switch)"));
    host.campusName = QStringLiteral("Main Campus");
    strip.refresh();
    QCOMPARE(strip.part("campusIcon")->property("glyph").toString(), QStringLiteral("business"));
    QCOMPARE(strip.part("school")->toolTip(),
             QStringLiteral("Active School: Aspen School System (Click to switch)"));
}

void TestHeaderStrip::bellBadgeAndActions() {
    FakeHost host;
    HeaderStrip strip(host, &host.window);
    strip.resize(1600, 46);
    QVERIFY(!strip.part("badge")->isVisibleTo(&strip));
    host.unread = 12;
    strip.refresh();
    QVERIFY(strip.part("badge")->isVisibleTo(&strip));
    QCOMPARE(static_cast<QLabel*>(strip.part("badge"))->text(), QStringLiteral("12"));

    // The count is read again only after the notifications page was closed.
    QTest::mouseClick(strip.part("bell"), Qt::LeftButton);
    QTRY_COMPARE(host.calls, (QStringList{"push:/notifications", "reloadUnread"}));
    host.calls.clear();
    QTest::mouseClick(strip.part("help"), Qt::LeftButton);
    QTest::mouseClick(strip.part("about"), Qt::LeftButton);
    QTest::mouseClick(strip.part("signOut"), Qt::LeftButton);
    QCOMPARE(host.calls, (QStringList{"shortcuts", "about", "signOut"}));

    // The theme button toggles the theme and names the mode it shows.
    AppThemeController::resetForTests();
    strip.refresh();
    const QString before = strip.part("theme")->toolTip();
    QVERIFY(before.startsWith(QLatin1String("Theme: System Default")));
    QTest::mouseClick(strip.part("theme"), Qt::LeftButton);
    QCOMPARE(strip.part("theme")->toolTip(), QStringLiteral("Theme: ") +
                                                 AppThemeController::currentThemeLabel() +
                                                 QStringLiteral(" (Click to toggle)"));
    QVERIFY(strip.part("theme")->toolTip() != before);
    AppThemeController::resetForTests();
}

void TestHeaderStrip::schoolMenuFallsBackToSampleRows() {
    FakeHost host;
    host.school = QStringLiteral("  aspen school system ");
    HeaderStrip strip(host, &host.window);
    SwitcherMenu* menu = strip.openSchoolMenu();
    QVERIFY(menu->isHeadingShown("SWITCH SCHOOL (TENANT)"));
    QCOMPARE(menu->values(), (QStringList{"1", "2", "__manage_tenants__"}));
    QVERIFY(menu->rows().at(0).current);
    QVERIFY(!menu->rows().at(1).current);
    QCOMPARE(menu->rows().at(1).subtitle, QStringLiteral("SCH-000002"));
    menu->close();

    // Loaded tenants replace the samples; the session's tenant is current by id or by code.
    host.tenants = {tenantItem("t1", "North", "N-1"), tenantItem("t2", "South", "S-2")};
    host.tenant = Tenant{"x", "Elsewhere", "S-2", std::nullopt, std::nullopt};
    menu = strip.openSchoolMenu();
    QCOMPARE(menu->values(), (QStringList{"t1", "t2", "__manage_tenants__"}));
    QVERIFY(!menu->rows().at(0).current);
    QVERIFY(menu->rows().at(1).current);
    menu->close();
}

void TestHeaderStrip::schoolChoiceSwitchesThenResetsCampuses() {
    FakeHost host;
    host.campusName = QStringLiteral("Harbor Campus");
    host.campusId = QStringLiteral("bbdea990-5efe-4b5d-b443-0eb397dc29ac");
    host.branches = HeaderRules::defaultBranchesForSchool("Aspen", std::nullopt);
    HeaderStrip strip(host, &host.window);
    strip.openSchoolMenu()->choose("2");
    QTRY_COMPARE(host.calls, (QStringList{"campus:All Campuses (HQ):-", "branches:0", "reload:2"}));
    QCOMPARE(SnackBar::current(&host.window)->message(),
             QStringLiteral("Active school switched to Cedar Private School (SCH-000002)"));

    // Any other sample value lands on the first sample school.
    host.calls.clear();
    strip.openSchoolMenu()->choose("unknown");
    QTRY_COMPARE(host.calls.last(), QStringLiteral("reload:1"));
    QCOMPARE(SnackBar::current(&host.window)->message(),
             QStringLiteral("Active school switched to Aspen School System (SCH-000001)"));
}

void TestHeaderStrip::schoolRowWithoutIdIsOfferedByCode() {
    FakeHost host;
    host.tenants = {tenantItem("", "Codeonly School", "SCH-77")};
    HeaderStrip strip(host, &host.window);
    SwitcherMenu* menu = strip.openSchoolMenu();
    QCOMPARE(menu->values().first(), QStringLiteral("SCH-77"));
    menu->choose("SCH-77");
    QTRY_COMPARE(host.calls.last(), QStringLiteral("reload:"));
}

void TestHeaderStrip::campusMenuDefaultsAndChoices() {
    FakeHost host;
    host.school = QStringLiteral("Cedar Private School");
    HeaderStrip strip(host, &host.window);
    SwitcherMenu* menu = strip.openCampusMenu();
    QVERIFY(menu->isHeadingShown("CAMPUS / BRANCH CONTEXT"));
    QCOMPARE(menu->values(), (QStringList{"__ALL_CAMPUSES__", "14db55c9-84e0-4f62-b9f6-b2e831a9b4fc"}));
    QVERIFY(menu->rows().at(0).current);
    QCOMPARE(menu->rows().at(1).subtitle, QStringLiteral("MAIN · Karachi · DAY"));
    menu->close();

    // Tenant id "2" gives the one-campus list too; another school gets two campuses.
    host.school = QStringLiteral("Aspen School System");
    host.tenant = Tenant{"2", "Aspen School System", "X", std::nullopt, std::nullopt};
    QCOMPARE(strip.openCampusMenu()->values().size(), 2);
    host.tenant.reset();
    menu = strip.openCampusMenu();
    QCOMPARE(menu->rows().at(1).title, QStringLiteral("Harbor Campus"));
    QCOMPARE(menu->rows().at(2).title, QStringLiteral("Main Campus"));

    // A sample campus sets the header's campus by name and passes its id.
    menu->choose("bbdea990-5efe-4b5d-b443-0eb397dc29ac");
    QTRY_COMPARE(host.calls.last(),
                 QStringLiteral("campus:Harbor Campus:bbdea990-5efe-4b5d-b443-0eb397dc29ac"));
    QCOMPARE(SnackBar::current(&host.window)->message(),
             QStringLiteral("Active campus switched to Harbor Campus"));
    strip.refresh();
    QCOMPARE(strip.part("campusIcon")->property("glyph").toString(), QStringLiteral("business"));
    menu = strip.openCampusMenu();
    QVERIFY(!menu->rows().at(0).current);
    QVERIFY(menu->rows().at(1).current);

    // "ALL" and the whole-school name count as the whole school.
    menu->choose("ALL");
    QTRY_COMPARE(host.calls.last(), QStringLiteral("campus:All Campuses (HQ):-"));
    strip.refresh();
    QCOMPARE(strip.part("campus")->toolTip(),
             QStringLiteral("Active Campus: All Campuses (HQ) (Click to switch)"));
}

QTEST_MAIN(TestHeaderStrip)
#include "tst_HeaderStrip.moc"
