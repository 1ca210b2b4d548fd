/*
 * Drives HeaderStrip through a fake host and checks what it shows and what it asks for. A test
 * sets plain fields on FakeHost, builds a strip on its window, and calls refresh after later
 * changes to the fields. Clicks and menu choices then come back as text entries in the host's
 * calls list, whose order and exact content are compared. School and campus menus are held to the
 * lists the host supplies, and choices outside them must leave the host untouched.
 * PlatformModeController and AppThemeController keep static state, so it is put back between
 * tests.
 */
#include "app/widgets/header/HeaderStrip.h"
#include "app/widgets/header/HeaderStripHost.h"
#include "app/widgets/header/SwitcherMenu.h"
#include "core/di/ServiceLocator.h"
#include "core/navigation/PlatformModeController.h"
#include "support/EventTurns.h"
#include "ui/theme/AppThemeController.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/SnackBar.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

// A frame with fixed values that records what the strip asks of it.
class FakeHost final : public HeaderStripHost {
public:
    // Parent of the strip in each test. The strip is declared after the host and so destroyed
    // first, which takes it out of this window before the window itself goes; in the other order
    // the window would delete a child living on the stack.
    QWidget window;
    std::optional<User> signedIn = User{};
    std::optional<Tenant> tenant;
    QString school = QStringLiteral("Aspen School System");
    QString campusName = QStringLiteral("All Campuses (HQ)");
    std::optional<QString> campusId;
    bool superAdmin = false;
    bool platformView = false;
    // Works together with unknownUnread: no count and no flag means no badge, no count with the
    // flag set means a dash, 12 shows "12" and 0 hides the badge again.
    std::optional<int> unread;
    bool unknownUnread = false;
    QList<PlatformTenantItem> tenants;
    bool tenantsFailed = false;
    QList<CampusBranchModel> branches;
    // Requests in the order they arrived, one entry per call. The const getters add nothing, so a
    // refresh that merely reads the host does not disturb an exact comparison.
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
    std::optional<int> unreadNotificationsCount() const override { return unread; }
    bool unreadCountUnknown() const override { return unknownUnread; }
    QList<PlatformTenantItem> platformTenants() const override { return tenants; }
    bool platformTenantsFailed() const override { return tenantsFailed; }
    QList<CampusBranchModel> liveBranches() const override { return branches; }
    // Stores the choice as well as recording it, so a later refresh or menu shows the new campus.
    // A missing id is written as "-", which keeps it apart from an id that is present but empty.
    void setSelectedCampus(const QString& name, const std::optional<QString>& id) override {
        campusName = name;
        campusId = id;
        calls << QStringLiteral("campus:%1:%2").arg(name, id.value_or(QStringLiteral("-")));
    }
    void setLiveBranches(const QList<CampusBranchModel>& list) override {
        branches = list;
        calls << QStringLiteral("branches:%1").arg(list.size());
    }
    // Records the request and leaves the branches alone. A test that needs campuses after a reload
    // has to fill them in itself.
    void reloadLiveBranches(const std::optional<QString>& schoolId) override {
        calls << QStringLiteral("reload:%1").arg(schoolId.value_or(QStringLiteral("-")));
    }
    void reloadPlatformTenants() override { calls << QStringLiteral("reloadTenants"); }
    void go(const QString& location) override { calls << QStringLiteral("go:") + location; }
    // Finishes without suspending, as if the notifications page had been closed at once. Whoever
    // awaits it can therefore go straight on to what follows the page.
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

// Sets the two fields that the quick actions are tested on; everything else in the user keeps its
// default.
User userWith(const QString& role, bool superuser = false) {
    User user;
    user.role = role;
    user.isSuperuser = superuser;
    return user;
}

// Keeps the order of the buttons, so comparing the result checks position as well as presence.
QStringList quickTexts(const HeaderStrip& strip) {
    QStringList texts;
    for (QToolButton* button : strip.quickButtons())
        texts << button->text();
    return texts;
}

// Builds the item through fromJson, the way a server row would be read. An empty id goes in as
// empty text and is not left out, which the test for a school offered by its code relies on.
PlatformTenantItem tenantItem(const QString& id, const QString& name, const QString& code) {
    return PlatformTenantItem::fromJson(
        {{"id", id.toStdString()}, {"name", name.toStdString()}, {"tenant_code", code.toStdString()}});
}

// The branch type is fixed to DAY, which is why the expected campus subtitles end in "DAY".
CampusBranchModel campus(const QString& id, const QString& name, const QString& code, const QString& city) {
    CampusBranchModel branch;
    branch.id = id;
    branch.name = name;
    branch.code = code;
    branch.branchType = QStringLiteral("DAY");
    branch.city = city;
    return branch;
}

} // namespace

class TestHeaderStrip : public QObject {
    Q_OBJECT

private slots:
    // Runs before each data row too. Platform mode is static, so a value left behind by another
    // test would otherwise decide what the checks on isPlatformMode see.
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
    void schoolUserSeesTheSchoolWithoutASwitch();
    void schoolMenuListsExactlyTheServerTenants();
    void schoolChoiceSwitchesThenResetsCampuses();
    void schoolRowWithoutIdIsOfferedByCode();
    void campusMenuListsOnlyReadCampuses();
};

void TestHeaderStrip::breakpoints_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("schoolMax");
    QTest::addColumn<int>("campusMax");
    QTest::addColumn<int>("userMax");
    QTest::addColumn<bool>("searchBox");
    QTest::addColumn<bool>("quickRow");
    QTest::addColumn<QString>("badge");
    // Rows come in pairs around a threshold: the last width below it and the first width at it.
    // From 1200 the labels get more room and the badge is written out, from 1500 the search box
    // replaces the icon, and from 1650 the quick buttons replace their menu. The label limits no
    // longer grow at 1650.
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
    // Must stay wider than the largest limit, 180 pixels, or the label would have nothing to cut
    // and the ellipsis check below would fail.
    host.school = QStringLiteral("A School Whose Name Is Far Too Long To Fit Any Header Strip At All");
    HeaderStrip strip(host, &host.window);
    strip.resize(width, 46);
    strip.show();

    QCOMPARE(strip.part("schoolLabel")->maximumWidth(), schoolMax);
    QCOMPARE(strip.part("campusLabel")->maximumWidth(), campusMax);
    QCOMPARE(strip.part("userName")->maximumWidth(), userMax);
    // Retried while events run, because the shortened text need not be ready right after show. The
    // character is the single ellipsis U+2026, not three dots. The cast is unchecked, so this part
    // has to remain an ElidingLabel.
    QTRY_VERIFY(static_cast<ElidingLabel*>(strip.part("schoolLabel"))->shownText().endsWith(QChar(0x2026)));
    // isVisibleTo asks whether the part would be visible if the strip were, so the same check also
    // works in the tests that never show the strip.
    QCOMPARE(strip.part("searchBox")->isVisibleTo(&strip), searchBox);
    QCOMPARE(strip.part("searchIcon")->isVisibleTo(&strip), !searchBox);
    QCOMPARE(strip.part("quickRow")->isVisibleTo(&strip), quickRow);
    QCOMPARE(strip.part("quickMenu")->isVisibleTo(&strip), !quickRow);
    QCOMPARE(static_cast<QLabel*>(strip.part("superBadge"))->text(), badge);

    // Both search forms open the search.
    QWidget* search = strip.part(searchBox ? "searchBox" : "searchIcon");
    QTest::mouseClick(search, Qt::LeftButton, {}, QPoint(10, 10));
    // An exact comparison: one click gives one request, and building, resizing and showing the
    // strip gave none.
    QCOMPARE(host.calls, QStringList{"search"});
}

void TestHeaderStrip::quickActionsFollowRoleAndView_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("superuser");
    QTest::addColumn<bool>("platformView");
    QTest::addColumn<QStringList>("buttons");
    const QStringList withApprovals{"Classes", "Approvals Hub", "Staff", "Timetable"};
    const QStringList without{"Classes", "Staff", "Timetable"};
    // The role is compared without regard to case: "ADMIN" gets the approvals button just as
    // "school_admin" does.
    QTest::newRow("Admin in any case") << "ADMIN" << false << false << withApprovals;
    QTest::newRow("school_admin") << "school_admin" << false << false << withApprovals;
    QTest::newRow("teacher") << "teacher" << false << false << without;
    // The superuser flag is enough by itself. The role here is the same "teacher" that gets no
    // approvals button in the row above.
    QTest::newRow("superuser flag") << "teacher" << true << false << withApprovals;
    // Platform view replaces the whole set and does not add to it: Classes, Staff and Timetable
    // are gone as well.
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
    // Choosing goes by a row's value, not its position or title. The first value stands for
    // Classes in school view and for the audit stream in platform view, hence the two expected
    // calls.
    menu->choose(menu->values().first());
    QCOMPARE(host.calls.last(), platformView ? QStringLiteral("audit") : QStringLiteral("go:/classes"));
    // Menu rows and quick buttons share one order, so index 1 is Approvals Hub in both. The click
    // is checked separately because the button and the menu row are two ways to the same page.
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
    // The school menu opens for an ordinary user too; it just lacks the entry that leads to
    // platform view.
    QVERIFY(!strip.openSchoolMenu()->values().contains("__platform_mode__"));

    // Changing a field on the host does nothing to the strip by itself. The parts follow after
    // refresh, while the menus read the host when they are opened.
    host.superAdmin = true;
    strip.refresh();
    QVERIFY(strip.part("platformChip")->isVisibleTo(&strip));
    QVERIFY(strip.part("superBadge")->isVisibleTo(&strip));
    QCOMPARE(strip.part("platformChip")->toolTip(),
             QStringLiteral("Switch to Platform Administration (Tenants, Applications, SaaS)"));
    QCOMPARE(strip.part("platformChipState")->property("glyph").toString(), QStringLiteral("swap_horiz"));

    // The view is where the chip goes: the router changes it once the page may be left.
    QTest::mouseClick(strip.part("platformChip"), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(host.calls, QStringList{"go:/?shell_view=platform"});
    QVERIFY(!PlatformModeController::isPlatformMode());

    // Set by hand because the fake's go records the location and changes no view. With the view
    // switched, the same chip now has to lead back to the school.
    host.platformView = true;
    strip.refresh();
    QCOMPARE(strip.part("platformChip")->toolTip(),
             QStringLiteral("Platform Mode Active (Click to switch to School Dashboard)"));
    QCOMPARE(strip.part("platformChipState")->property("glyph").toString(), QStringLiteral("check_circle"));
    QVERIFY(strip.part("superBadge")->isVisibleTo(&strip));
    host.calls.clear();
    QTest::mouseClick(strip.part("platformChip"), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(host.calls, QStringList{"go:/?shell_view=school"});

    // Its school menu starts with the way into platform view.
    SwitcherMenu* menu = strip.openSchoolMenu();
    QCOMPARE(menu->values().first(), QStringLiteral("__platform_mode__"));
    host.calls.clear();
    // Unlike the chip, this entry does not flip the view: it asks for the platform even though
    // platform view is already on.
    menu->choose("__platform_mode__");
    QCOMPARE(host.calls, QStringList{"go:/?shell_view=platform"});
}

void TestHeaderStrip::campusButtonIconAndTooltip() {
    FakeHost host;
    HeaderStrip strip(host, &host.window);
    QCOMPARE(strip.part("campusIcon")->property("glyph").toString(), QStringLiteral("corporate_fare"));
    QCOMPARE(strip.part("campus")->toolTip(),
             QStringLiteral("Active Campus: All Campuses (HQ) (Click to switch)"));
    // The id stays unset here, so the change of icon shows that it follows the campus name and not
    // the id.
    host.campusName = QStringLiteral("Main Campus");
    strip.refresh();
    QCOMPARE(strip.part("campusIcon")->property("glyph").toString(), QStringLiteral("business"));
    QCOMPARE(strip.part("school")->toolTip(), QStringLiteral("Active School: Aspen School System"));
    // The hint to click appears on the school for a super administrator alone, whereas the campus
    // tooltip above carried it for an ordinary user: campuses can be switched by both.
    host.superAdmin = true;
    strip.refresh();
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
    // A count no longer known (another school, a failed read) shows neither the last one nor none:
    // it shows that it is not known.
    host.unread.reset();
    host.unknownUnread = true;
    strip.refresh();
    QVERIFY(strip.part("badge")->isVisibleTo(&strip));
    // An em dash, so that an unknown count cannot be mistaken for a number or for zero.
    QCOMPARE(static_cast<QLabel*>(strip.part("badge"))->text(), QStringLiteral("\u2014"));
    // Known to be none: no badge.
    host.unread = 0;
    host.unknownUnread = false;
    strip.refresh();
    QVERIFY(!strip.part("badge")->isVisibleTo(&strip));

    // The count is read again only after the notifications page was closed.
    QTest::mouseClick(strip.part("bell"), Qt::LeftButton);
    // Retried because the second entry is added after the strip has awaited the first. The order
    // matters: a count read before the page closes would miss what was read on it.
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
    // The expected text takes its label from the controller, so the test does not fix which mode
    // comes next. The check after it makes sure that the mode did change.
    QCOMPARE(strip.part("theme")->toolTip(), QStringLiteral("Theme: ") +
                                                 AppThemeController::currentThemeLabel() +
                                                 QStringLiteral(" (Click to toggle)"));
    QVERIFY(strip.part("theme")->toolTip() != before);
    // Leaves the default theme for whichever test runs next.
    AppThemeController::resetForTests();
}

void TestHeaderStrip::schoolUserSeesTheSchoolWithoutASwitch() {
    FakeHost host;
    host.signedIn = userWith(QStringLiteral("teacher"));
    host.tenant = Tenant{"t1", "Aspen School System", "SCH-1", std::nullopt, std::nullopt};
    // Even with tenants in hand, a school user is offered neither they nor made-up ones.
    host.tenants = {tenantItem("t1", "Aspen School System", "SCH-1"), tenantItem("t2", "Birch", "SCH-2")};
    HeaderStrip strip(host, &host.window);
    SwitcherMenu* menu = strip.openSchoolMenu();
    QVERIFY(menu->isHeadingShown("ACTIVE SCHOOL"));
    QVERIFY(!menu->isHeadingShown("SWITCH SCHOOL (TENANT)"));
    QCOMPARE(menu->rows().size(), 1);
    const SwitcherMenu::Row& row = menu->rows().first();
    QCOMPARE(row.title, QStringLiteral("Aspen School System"));
    QCOMPARE(row.subtitle, QStringLiteral("SCH-1"));
    QVERIFY(row.current);
    // The row is there to be read: it is marked as current but cannot be picked, since there is
    // nothing to switch to.
    QVERIFY(!row.selectable);
    menu->close();

    // A choice reaching the strip anyway switches nothing and opens nothing.
    for (const QString& value : {QStringLiteral("t2"), QStringLiteral("1"),
                                 QStringLiteral("__manage_tenants__"), QStringLiteral("__platform_mode__")})
        strip.chooseSchool(value);
    // Lets queued events run first. A switch that was merely postponed would otherwise show up
    // after the checks and go unnoticed.
    QVERIFY(postedEventsDelivered());
    QVERIFY(host.calls.isEmpty());
    QVERIFY(!SnackBar::current(&host.window));
    QVERIFY(!PlatformModeController::isPlatformMode());
}

void TestHeaderStrip::schoolMenuListsExactlyTheServerTenants() {
    FakeHost host;
    host.superAdmin = true;
    HeaderStrip strip(host, &host.window);
    // Nothing listed yet: no sample rows, just the platform entries.
    SwitcherMenu* menu = strip.openSchoolMenu();
    QVERIFY(menu->isHeadingShown("SWITCH SCHOOL (TENANT)"));
    QCOMPARE(menu->values(), (QStringList{"__platform_mode__", "__manage_tenants__"}));
    // The notice is a heading and not a row, so it has no value and is missing from the list of
    // values just compared.
    QVERIFY(menu->isHeadingShown("No schools listed yet"));
    menu->close();

    // A failed read says so and offers to read again.
    host.tenantsFailed = true;
    menu = strip.openSchoolMenu();
    QCOMPARE(menu->values(), (QStringList{"__platform_mode__", "__retry_tenants__", "__manage_tenants__"}));
    menu->choose("__retry_tenants__");
    // The menu has been opened twice by now and this is the sole request, so opening it does not
    // read the tenants again by itself.
    QCOMPARE(host.calls, QStringList{"reloadTenants"});

    // Loaded tenants are the rows; the session's tenant is current by id or by code, the school
    // name by its trimmed, lower-cased form.
    host.tenants = {tenantItem("t1", "North", "N-1"), tenantItem("t2", "South", "S-2")};
    // The id "x" matches no row, but the code "S-2" matches t2. The school name "  north " becomes
    // "north", which matches "North" on t1. Both rows are therefore current at once.
    host.tenant = Tenant{"x", "Elsewhere", "S-2", std::nullopt, std::nullopt};
    host.school = QStringLiteral("  north ");
    menu = strip.openSchoolMenu();
    // tenantsFailed is still set, yet the retry entry is gone: once there are rows to show, they
    // take its place.
    QCOMPARE(menu->values(), (QStringList{"__platform_mode__", "t1", "t2", "__manage_tenants__"}));
    QVERIFY(menu->rows().at(1).current);
    QVERIFY(menu->rows().at(2).current);
    QCOMPARE(menu->rows().at(2).subtitle, QStringLiteral("S-2"));
    menu->close();

    // A school the service holds is listed with its state and cannot be chosen.
    host.tenants.last().status = QStringLiteral("SUSPENDED");
    // With the session tenant and the school name cleared, neither marks a row as current, so the
    // status is what separates t2 from the selectable t1.
    host.tenant.reset();
    host.school.clear();
    menu = strip.openSchoolMenu();
    QCOMPARE(menu->rows().at(2).subtitle, QStringLiteral("S-2 · Suspended"));
    QVERIFY(!menu->rows().at(2).selectable);
    QVERIFY(menu->rows().at(1).selectable);
    menu->close();
    host.calls.clear();
    // Goes past the menu to the strip itself, which must refuse a suspended school even when its
    // value is a listed one.
    strip.chooseSchool(QStringLiteral("t2"));
    QVERIFY(host.calls.isEmpty());
}

void TestHeaderStrip::schoolChoiceSwitchesThenResetsCampuses() {
    FakeHost host;
    host.superAdmin = true;
    host.tenants = {tenantItem("t1", "North", "N-1"), tenantItem("t2", "South", "S-2")};
    // Starts on a campus of the earlier school, so that the reset has something to clear: a name,
    // an id and a list of one.
    host.campusName = QStringLiteral("Harbor Campus");
    host.campusId = QStringLiteral("b1");
    host.branches = {campus("b1", "Harbor Campus", "HBR", "Karachi")};
    HeaderStrip strip(host, &host.window);
    // The row's value is "t2", but a choice is also accepted by code. "S-2" finds the same school,
    // and the reload below is asked for with its id.
    strip.openSchoolMenu()->choose("S-2");
    // The campus and the branch list are cleared before the new ones are requested. Otherwise
    // Harbor Campus would still be on offer under South while the reload is under way.
    QTRY_COMPARE(host.calls, (QStringList{"campus:All Campuses (HQ):-", "branches:0", "reload:t2"}));
    QCOMPARE(SnackBar::current(&host.window)->message(),
             QStringLiteral("Active school switched to South (S-2)"));

    // A value the server did not list switches to nothing.
    host.calls.clear();
    // Neither an id nor a code in the list, although it looks like the position of a row. The
    // earlier message stays up because nothing replaces it.
    strip.chooseSchool(QStringLiteral("2"));
    QVERIFY(postedEventsDelivered());
    QVERIFY(host.calls.isEmpty());
    QCOMPARE(SnackBar::current(&host.window)->message(),
             QStringLiteral("Active school switched to South (S-2)"));
}

void TestHeaderStrip::schoolRowWithoutIdIsOfferedByCode() {
    FakeHost host;
    host.superAdmin = true;
    host.tenants = {tenantItem("", "Codeonly School", "SCH-77")};
    HeaderStrip strip(host, &host.window);
    SwitcherMenu* menu = strip.openSchoolMenu();
    // Index 1 follows the platform entry. With an empty id the row takes its code as value, which
    // keeps it possible to choose.
    QCOMPARE(menu->values().at(1), QStringLiteral("SCH-77"));
    menu->choose("SCH-77");
    // Nothing follows the colon because the empty id is passed on as it is; a missing one would
    // read "reload:-".
    QTRY_COMPARE(host.calls.last(), QStringLiteral("reload:"));
}

void TestHeaderStrip::campusMenuListsOnlyReadCampuses() {
    FakeHost host;
    host.tenant = Tenant{"t1", "Aspen School System", "SCH-1", std::nullopt, std::nullopt};
    HeaderStrip strip(host, &host.window);
    // No campuses read: the whole school and a way to read them again, nothing made up.
    SwitcherMenu* menu = strip.openCampusMenu();
    QVERIFY(menu->isHeadingShown("CAMPUS / BRANCH CONTEXT"));
    QCOMPARE(menu->values(), (QStringList{"__ALL_CAMPUSES__", "__retry_campuses__"}));
    QVERIFY(menu->rows().at(0).current);
    menu->choose("__retry_campuses__");
    // The reload is asked for with the id of the session's tenant, t1.
    QCOMPARE(host.calls, QStringList{"reload:t1"});
    // An id that is not among the read campuses is ignored: the list of calls is the same after
    // pending events have run.
    strip.chooseCampus(QStringLiteral("bbdea990-5efe-4b5d-b443-0eb397dc29ac"));
    QVERIFY(postedEventsDelivered());
    QCOMPARE(host.calls, QStringList{"reload:t1"});

    // The second campus has neither id nor city. Its code MAIN becomes the value, and the subtitle
    // drops the city altogether, giving "MAIN · DAY" without an empty place between two
    // separators.
    host.branches = {campus("b1", "Harbor Campus", "HBR", "Karachi"), campus("", "Main Campus", "MAIN", "")};
    menu = strip.openCampusMenu();
    QCOMPARE(menu->values(), (QStringList{"__ALL_CAMPUSES__", "b1", "MAIN"}));
    QCOMPARE(menu->rows().at(1).subtitle, QStringLiteral("HBR · Karachi · DAY"));
    QCOMPARE(menu->rows().at(2).subtitle, QStringLiteral("MAIN · DAY"));

    // A read campus sets the header's campus by name and passes its id.
    menu->choose("b1");
    QTRY_COMPARE(host.calls.last(), QStringLiteral("campus:Harbor Campus:b1"));
    QCOMPARE(SnackBar::current(&host.window)->message(),
             QStringLiteral("Active campus switched to Harbor Campus"));
    // The fake has stored the new campus but does not tell the strip, so the refresh is needed
    // before the icon is read.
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

// Widgets need a QApplication, which this macro sets up when Qt Widgets is in use; the variant
// without a GUI would not do here.
QTEST_MAIN(TestHeaderStrip)
#include "tst_HeaderStrip.moc"
