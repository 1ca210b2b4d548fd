/*
 * Turns quick-find text into one shell command and supplies the fixed shortcut chips. The query is
 * lower-cased once, then run through keyword groups from top to bottom, and the first group that
 * matches returns its command. Nothing here executes a command; callers get plain values.
 */
#include "app/widgets/shell/QuickFindRules.h"

#include <initializer_list>

namespace QuickFindRules {

namespace {
// The test is case-sensitive, so the words must be lower case to match the lowered query. They
// must also be Latin-1 literals because of QLatin1String.
bool containsAny(const QString& text, std::initializer_list<const char*> words) {
    for (const char* word : words) {
        if (text.contains(QLatin1String(word)))
            return true;
    }
    return false;
}
} // namespace

ShellCommand commandForQuery(const QString& text) {
    const QString query = text.toLower();
    // The order settles queries that fit several groups: "School fees" contains "school", so it
    // opens the tenants directory and never reaches the "fee" test.
    if (containsAny(query, {"switch", "tenant", "school"}))
        return ShellCommand::of(ShellCommand::Kind::TenantsDirectory);
    if (containsAny(query, {"student", "parent"}))
        return ShellCommand::navigate(QStringLiteral("/students"));
    if (containsAny(query, {"class", "academic", "section"}))
        return ShellCommand::navigate(QStringLiteral("/classes"));
    // A stem covers several forms: "attend", "attendance" and "attending" all match.
    if (containsAny(query, {"attend"}))
        return ShellCommand::navigate(QStringLiteral("/attendance"));
    if (containsAny(query, {"fee"}))
        return ShellCommand::navigate(QStringLiteral("/fees"));
    // The way to the synchronisation centre on desktops without a system tray.
    if (containsAny(query, {"sync"}))
        return ShellCommand::navigate(QStringLiteral("/sync_center"));
    // An empty query contains none of the keywords, so it ends here too.
    return ShellCommand::navigate(QStringLiteral("/"));
}

const QList<Chip>& chips() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QList<Chip> list{
        {QStringLiteral("Switch School"), QStringLiteral("swap_horiz"),
         ShellCommand::of(ShellCommand::Kind::TenantsDirectory)},
        {QStringLiteral("Dashboard"), QStringLiteral("dashboard"),
         ShellCommand::navigate(QStringLiteral("/"))},
        {QStringLiteral("Students & Parents"), QStringLiteral("people"),
         ShellCommand::navigate(QStringLiteral("/students"))},
        {QStringLiteral("Academic Structure"), QStringLiteral("school"),
         ShellCommand::navigate(QStringLiteral("/classes"))},
        {QStringLiteral("Timetable"), QStringLiteral("calendar_today"),
         ShellCommand::navigate(QStringLiteral("/timetable"))},
        {QStringLiteral("Platform Admin"), QStringLiteral("shield"),
         ShellCommand::of(ShellCommand::Kind::EnterPlatformView)},
    };
    return list;
}

} // namespace QuickFindRules
