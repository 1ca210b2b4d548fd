/*
 * Maps the kind strings of the approvals queue to icons, colours, filter chips and pending counts.
 * The colours are shared by look and filters, so a kind's rows and its chip match. The strings are
 * compared exactly, and a new kind needs an entry in look, filters and count alike.
 */
#include "features/academics/presentation/classes/ApprovalKinds.h"

#include "features/academics/data/models/ApprovalsSummaryModel.h"

namespace approvalkinds {

namespace {
// The values are 0xAARRGGBB, and the leading FF makes each colour opaque: 0xFF2196F3 is red 33,
// green 150, blue 243.
const QColor kBlue = QColor::fromRgba(0xFF2196F3);
const QColor kTeal = QColor::fromRgba(0xFF009688);
const QColor kIndigo = QColor::fromRgba(0xFF3F51B5);
const QColor kOrange = QColor::fromRgba(0xFFFF9800);
const QColor kPurple = QColor::fromRgba(0xFF9C27B0);
const QColor kDeepOrange = QColor::fromRgba(0xFFFF5722);
// Serves only the fallback in look, whereas the blue-grey below belongs to the "all" filter.
const QColor kGrey = QColor::fromRgba(0xFF9E9E9E);
const QColor kBlueGrey = QColor::fromRgba(0xFF607D8B);
constexpr auto kOutlined = AppIcons::Style::Outlined;
constexpr auto kFilled = AppIcons::Style::Filled;
} // namespace

Look look(const QString& kind) {
    if (kind == QLatin1String("class"))
        return {QStringLiteral("class"), kOutlined, kBlue};
    if (kind == QLatin1String("section"))
        return {QStringLiteral("meeting_room"), kOutlined, kTeal};
    if (kind == QLatin1String("building"))
        return {QStringLiteral("apartment"), kFilled, kIndigo};
    if (kind == QLatin1String("room"))
        return {QStringLiteral("door_front"), kOutlined, kOrange};
    if (kind == QLatin1String("department"))
        return {QStringLiteral("business"), kOutlined, kPurple};
    if (kind == QLatin1String("change_request"))
        return {QStringLiteral("edit_note"), kFilled, kDeepOrange};
    // "all" is a filter value and not a kind, so it would end here too.
    return {QStringLiteral("info"), kOutlined, kGrey};
}

const QList<Filter>& filters() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const QList<Filter> all{
        {QStringLiteral("All Items"), QStringLiteral("all"), kBlueGrey},
        {QStringLiteral("Classes"), QStringLiteral("class"), kBlue},
        {QStringLiteral("Sections"), QStringLiteral("section"), kTeal},
        {QStringLiteral("Buildings"), QStringLiteral("building"), kIndigo},
        {QStringLiteral("Rooms & Labs"), QStringLiteral("room"), kOrange},
        {QStringLiteral("Departments"), QStringLiteral("department"), kPurple},
        {QStringLiteral("Change Requests"), QStringLiteral("change_request"), kDeepOrange},
    };
    return all;
}

std::optional<int> count(const ApprovalsSummaryModel& summary, const QString& value) {
    if (value == QLatin1String("class"))
        return summary.pendingClasses;
    if (value == QLatin1String("section"))
        return summary.pendingSections;
    if (value == QLatin1String("building"))
        return summary.pendingBuildings;
    if (value == QLatin1String("room"))
        return summary.pendingRooms;
    if (value == QLatin1String("department"))
        return summary.pendingDepartments;
    if (value == QLatin1String("change_request"))
        return summary.pendingClassChangeRequests;
    // Meant for "all", but any value not matched above lands here as well: a filter added without
    // its own branch would show the total of the whole queue.
    return summary.totalPending;
}

} // namespace approvalkinds
