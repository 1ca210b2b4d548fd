/*
 * Checks the shell's navigation rules by calling functions and comparing the values they return;
 * no widget is created and no request is sent. Commands for tab indexes, quick-find queries and
 * sidebar taps are compared with expected ones, and the sidebar's locks, active key, derived texts
 * and badge counts are checked beside them. The larger cases are tables: a slot ending in _data
 * fills rows, and the slot of the same name runs once for each row. No state passes between slots,
 * so each one can be run alone or moved.
 */
#include "app/widgets/shell/QuickFindRules.h"
#include "app/widgets/shell/ShellNavigation.h"
#include "app/widgets/shell/SidebarModel.h"

#include <QTest>

// QTest::addColumn and QFETCH carry values as meta types, so both types must be declared here, at
// global scope and ahead of the tables that use them.
Q_DECLARE_METATYPE(ShellCommand)
Q_DECLARE_METATYPE(OptionalShellUser)

using Kind = ShellCommand::Kind;

namespace {
// Sets only the three fields given and leaves the rest of the user as constructed. A default call
// gives a signed-in user with a role, no permissions and no super admin flag.
ShellUser userWith(const QString& role, const QStringList& permissions = {}, bool superAdmin = false) {
    ShellUser user;
    user.role = role;
    user.permissions = permissions;
    user.isSuperAdmin = superAdmin;
    return user;
}

// Flattens a command to text so that a failed QCOMPARE prints both sides readably. Only kind,
// route, message and duration take part: a field added to ShellCommand goes unchecked in the table
// tests until it is added here too. The kind appears as its enum number.
QString describe(const ShellCommand& command) {
    return QStringLiteral("%1|%2|%3|%4")
        .arg(int(command.kind))
        .arg(command.route, command.message)
        .arg(command.duration.count());
}
} // namespace

class ShellNavigationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Compares the whole list, so a chord that is added, removed or merely moved fails the test.
    void bindingsAreExactlyTheShellChords() {
        QStringList chords;
        // PortableText gives the same "Ctrl+..." spelling on each platform, where native text
        // would differ on macOS.
        for (const ShellKeyBinding& binding : ShellNavigation::keyBindings())
            chords << binding.keys.toString(QKeySequence::PortableText);
        QCOMPARE(chords, QStringList({"F5", "Ctrl+R", "Ctrl+S", "Ctrl+F", "Ctrl+K", "F1", "Ctrl+/", "Ctrl+B",
                                      "Ctrl+,", "Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+4", "Ctrl+5", "Ctrl+6"}));
        // Tab indexes count from 0 while the digits count from 1, so Ctrl+6, the last binding,
        // selects index 5.
        QCOMPARE(ShellNavigation::keyBindings().last().tabIndex, 5);
    }

    void moduleDestination_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<OptionalShellUser>("user");
        QTest::addColumn<bool>("platformView");
        QTest::addColumn<ShellCommand>("expected");

        // The expected text comes from moduleDeniedText itself, so these rows check which label,
        // role and duration are chosen. The wording is pinned by deniedTextNamesModuleAndRole.
        const auto deniedFor = [](const char* label, const char* role) {
            return ShellCommand::denied(ShellNavigation::moduleDeniedText(label, role),
                                        std::chrono::seconds(2));
        };
        // The capital T matters: the refusal for fees must show the role as written, "Teacher",
        // not lower-cased.
        const OptionalShellUser teacher = userWith("Teacher");
        const OptionalShellUser accountant = userWith("accountant");
        const OptionalShellUser noRole = userWith("");
        QTest::newRow("dashboard for anyone signed in")
            << 0 << teacher << false << ShellCommand::navigate("/");
        QTest::newRow("students are open") << 1 << accountant << false << ShellCommand::navigate("/students");
        QTest::newRow("teacher takes attendance")
            << 2 << teacher << false << ShellCommand::navigate("/attendance");
        QTest::newRow("teacher refused fees") << 3 << teacher << false << deniedFor("Fees", "Teacher");
        QTest::newRow("accountant refused exams")
            << 4 << accountant << false << deniedFor("Exams", "accountant");
        // A signed-in user with an empty role still gets the module's refusal, with "unauthorized
        // user" standing in for the role. Having no user at all is a different case with its own
        // message.
        QTest::newRow("empty role reads unauthorized")
            << 5 << noRole << false << deniedFor("Library", "unauthorized user");
        // Index 0 opens for a signed-in teacher, yet without a user even that is refused, and for
        // 4 s rather than 2 s.
        QTest::newRow("no user: the guard's message for 4 s")
            << 0 << OptionalShellUser() << false
            << ShellCommand::denied("Authentication required to access this area.", std::chrono::seconds(4));
        // Valid school indexes run from 0 to 5; 6 yields a command that does nothing.
        QTest::newRow("index past the table") << 6 << teacher << false << ShellCommand::none();
        // With the platform flag set, the same indexes lead elsewhere: 1 is the tenants directory
        // here but students in the school view. Index 3 is a gap, not the end, since 4 and 5 still
        // have commands.
        QTest::newRow("platform 0 goes home") << 0 << teacher << true << ShellCommand::navigate("/");
        QTest::newRow("platform 1 tenants")
            << 1 << teacher << true << ShellCommand::of(Kind::TenantsDirectory);
        QTest::newRow("platform 2 applications")
            << 2 << teacher << true << ShellCommand::of(Kind::Applications);
        QTest::newRow("platform 3 nothing") << 3 << teacher << true << ShellCommand::none();
        QTest::newRow("platform 4 audit logs") << 4 << teacher << true << ShellCommand::of(Kind::AuditLogs);
        QTest::newRow("platform 5 error reports")
            << 5 << teacher << true << ShellCommand::of(Kind::ErrorReports);
    }
    void moduleDestination() {
        QFETCH(int, index);
        QFETCH(OptionalShellUser, user);
        QFETCH(bool, platformView);
        QFETCH(ShellCommand, expected);
        QCOMPARE(describe(ShellNavigation::destinationFor(index, user, platformView)), describe(expected));
    }

    void deniedTextNamesModuleAndRole() {
        QCOMPARE(ShellNavigation::moduleDeniedText("Students", "cashier"),
                 QStringLiteral("Access Denied: Students module is disabled and inaccessible for cashier."));
    }

    // Queries are matched by substring, and the order of the rules decides when several match.
    // "school fees" contains words of two rules and gives the tenants directory; "student fees"
    // gives students. Reordering the rules breaks these rows.
    void quickFind_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<ShellCommand>("expected");
        const ShellCommand tenants = ShellCommand::of(Kind::TenantsDirectory);
        QTest::newRow("empty goes home") << "" << ShellCommand::navigate("/");
        QTest::newRow("school wins over fees") << "school fees" << tenants;
        QTest::newRow("switch") << "switch" << tenants;
        QTest::newRow("tenant") << "my TENANT" << tenants;
        QTest::newRow("student wins over fees") << "student fees" << ShellCommand::navigate("/students");
        QTest::newRow("parent") << "parents" << ShellCommand::navigate("/students");
        QTest::newRow("section") << "Section B" << ShellCommand::navigate("/classes");
        QTest::newRow("academic") << "academics" << ShellCommand::navigate("/classes");
        QTest::newRow("lower-cased first") << "ATTENDANCE" << ShellCommand::navigate("/attendance");
        // "coffee" contains "fee", so it opens fees: a match need not start or fill a word.
        QTest::newRow("substring coffee") << "coffee" << ShellCommand::navigate("/fees");
        QTest::newRow("blanks are kept, no match") << "   " << ShellCommand::navigate("/");
        // Library is a module with a tab, but quick find has no rule for it, so the query falls
        // back to home.
        QTest::newRow("unknown") << "library" << ShellCommand::navigate("/");
        QTest::newRow("sync") << "Sync" << ShellCommand::navigate("/sync_center");
        QTest::newRow("synchronisation")
            << "outbox synchronisation" << ShellCommand::navigate("/sync_center");
    }
    void quickFind() {
        QFETCH(QString, query);
        QFETCH(ShellCommand, expected);
        QCOMPARE(describe(QuickFindRules::commandForQuery(query)), describe(expected));
    }

    void quickFindChips() {
        QStringList labels;
        for (const auto& chip : QuickFindRules::chips())
            labels << chip.label;
        QCOMPARE(labels, QStringList({"Switch School", "Dashboard", "Students & Parents",
                                      "Academic Structure", "Timetable", "Platform Admin"}));
        QCOMPARE(QuickFindRules::chips().last().command.kind, Kind::EnterPlatformView);
    }

    // The sidebar key is not always the path's own word: /classes gives academic_structure and
    // /timetable gives timetables.
    void activeKeyFromRoute_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("expected");
        QTest::newRow("root") << "/"
                              << "dashboard";
        QTest::newRow("query is dropped") << "/classes?tab=approvals"
                                          << "academic_structure";
        QTest::newRow("students with tab") << "/students?tab=2"
                                           << "students_parents";
        QTest::newRow("timetable") << "/timetable"
                                   << "timetables";
        QTest::newRow("attendance") << "/attendance"
                                    << "attendance";
        QTest::newRow("fees") << "/fees"
                              << "fees";
        QTest::newRow("exams") << "/exams"
                               << "exams";
        QTest::newRow("staff") << "/staff"
                               << "staff";
        QTest::newRow("library") << "/library"
                                 << "library";
        QTest::newRow("notifications") << "/notifications"
                                       << "notifications";
        // An empty key and an unchanged key differ: this route clears the highlight, while the
        // empty route in the next row keeps the key passed in as the previous one.
        QTest::newRow("sync centre highlights nothing") << "/sync_center"
                                                        << "";
        QTest::newRow("empty keeps previous") << ""
                                              << "previous";
    }
    void activeKeyFromRoute() {
        QFETCH(QString, route);
        // QTEST compares with the row's "expected" column directly, so that column needs no
        // QFETCH.
        QTEST(SchoolSidebarModel::activeKeyForRoute(route, QStringLiteral("previous")), "expected");
    }

    void locks_data() {
        QTest::addColumn<OptionalShellUser>("user");
        QTest::addColumn<QStringList>("locked");
        QTest::newRow("no user: four locks")
            << OptionalShellUser() << QStringList{"attendance", "fees", "exams", "library"};
        QTest::newRow("accountant") << OptionalShellUser(userWith("accountant"))
                                    << QStringList{"attendance", "exams", "library"};
        QTest::newRow("teacher") << OptionalShellUser(userWith("teacher")) << QStringList{"fees"};
        // Role and permission add up: the role opens the library and "fees.view" opens fees,
        // leaving attendance and exams locked.
        QTest::newRow("librarian with fee permission")
            << OptionalShellUser(userWith("librarian", {"fees.view"})) << QStringList{"attendance", "exams"};
        // The role is empty here, so the flag alone must lift the locks.
        QTest::newRow("super admin") << OptionalShellUser(userWith("", {}, true)) << QStringList{};
        QTest::newRow("wildcard permission") << OptionalShellUser(userWith("clerk", {"*"})) << QStringList{};
    }
    void locks() {
        QFETCH(OptionalShellUser, user);
        QStringList locked;
        // Locked keys are collected in the order of coreEntries, so the expected lists must keep
        // that order as well.
        for (const SidebarEntry& entry : SchoolSidebarModel::coreEntries()) {
            if (SchoolSidebarModel::isLocked(entry, user))
                locked << entry.key;
        }
        QTEST(locked, "locked");
    }

    void lockedTapDeniesWithTheModuleWord() {
        // Entries are taken by position: fees must stay at 1 and attendance at 0 in coreEntries.
        const SidebarEntry& fees = SchoolSidebarModel::coreEntries().at(1);
        // Without a user, a tap on a locked entry gives the module's refusal, unlike
        // destinationFor, which answers with the sign-in message.
        QCOMPARE(
            SchoolSidebarModel::tapCommand(fees, std::nullopt).message,
            QStringLiteral("Access Denied: Fees module is disabled and inaccessible for unauthorized user."));
        const SidebarEntry& attendance = SchoolSidebarModel::coreEntries().at(0);
        const ShellCommand denied = SchoolSidebarModel::tapCommand(attendance, userWith("accountant"));
        QCOMPARE(
            denied.message,
            QStringLiteral("Access Denied: Attendance module is disabled and inaccessible for accountant."));
        QCOMPARE(denied.duration, std::chrono::milliseconds(2000));
        QCOMPARE(SchoolSidebarModel::tapCommand(fees, userWith("accountant")),
                 ShellCommand::navigate("/fees"));
    }

    void derivedTexts() {
        using namespace SchoolSidebarModel;
        QCOMPARE(schoolTitle(""), QStringLiteral("Aspen School System"));
        QCOMPARE(schoolInitials(schoolTitle("")), QStringLiteral("AS"));
        // Blanks count as no name for the initials, which fall back to "AS", whereas schoolTitle
        // replaces only an empty string and returns blanks unchanged.
        QCOMPARE(schoolInitials("  "), QStringLiteral("AS"));
        QCOMPARE(schoolTitle("  "), QStringLiteral("  "));
        QCOMPARE(schoolInitials("greenfield"), QStringLiteral("G"));
        // Initials take the first letter of the first two words, upper-cased. The double space
        // adds no empty word, and "school" is left out as the third.
        QCOMPARE(schoolInitials("city  grammar school"), QStringLiteral("CG"));
        QCOMPARE(campusTitle(""), QStringLiteral("All Campuses (HQ)"));

        ShellUser user;
        user.email = QStringLiteral("ops@example.org");
        user.firstName = QStringLiteral("Sara");
        QCOMPARE(userName(std::nullopt), QStringLiteral("Super Admin"));
        // With no full name set, the email is the display name, but the initials do not come from
        // it.
        QCOMPARE(userName(user), QStringLiteral("ops@example.org"));
        QCOMPARE(userInitials(user), QStringLiteral("SA"));
        user.lastName = QStringLiteral("khan");
        user.fullName = QStringLiteral("Sara khan");
        QCOMPARE(userName(user), QStringLiteral("Sara khan"));
        QCOMPARE(userInitials(user), QStringLiteral("SK"));
        QCOMPARE(PlatformSidebarModel::schoolTitle(""), QStringLiteral("Aspen School System"));
    }

    void badgesShowOnlyPositiveCounts() {
        using Count = std::optional<qint64>;
        const SidebarBadgeCounts counts{3, 0, 2};
        QCOMPARE(badgeCount(SidebarBadge::PendingApplications, counts), Count(3));
        QCOMPARE(badgeCount(SidebarBadge::SupportTickets, counts), Count(0));
        QCOMPARE(badgeCount(SidebarBadge::ContactInquiries, counts), Count(2));
        // A negative count is raised to 0, so -4 never reaches a badge.
        QCOMPARE(badgeCount(SidebarBadge::ContactInquiries, {0, 0, -4}), Count(0));
        // After a failed read no count is known, not even a 0.
        const SidebarBadgeCounts unknown{0, 0, 0, true};
        QCOMPARE(badgeCount(SidebarBadge::PendingApplications, unknown), Count());
        // An entry without a badge depends on no read, so it stays at 0 even when the counts are
        // unknown.
        QCOMPARE(badgeCount(SidebarBadge::None, unknown), Count(0));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed; a test that creates a widget
// would need a different main macro.
QTEST_GUILESS_MAIN(ShellNavigationTest)
#include "tst_ShellNavigation.moc"
