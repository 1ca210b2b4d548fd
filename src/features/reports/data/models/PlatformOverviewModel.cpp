/*
 * Reads the overview's counters from either of two answer layouts, and tells beforehand whether an
 * answer has school counters at all. Both functions choose between the "summary" object and the
 * top level in the same way, so a change to one layout rule belongs in both.
 */
#include "features/reports/data/models/PlatformOverviewModel.h"

#include "core/utils/JsonReader.h"

PlatformOverviewModel PlatformOverviewModel::fromJson(const nlohmann::ordered_json& json) {
    const JsonReader root(json);
    // The counters sit under "summary" on newer servers and at the top on older ones.
    const auto& summaryValue = root.value("summary");
    const JsonReader summary = summaryValue.is_object() ? JsonReader(summaryValue) : root;
    const JsonReader schools = summary.object("schools");
    // Applications may stay at the top level even when the other counters sit under "summary".
    const JsonReader applications =
        summary.has("applications") ? summary.object("applications") : root.object("applications");
    applications.requireNumber("total");

    PlatformOverviewModel model;
    // The nested counter wins over the flat one: with "schools" holding a total of 12 and
    // "total_schools" at 9, the result is 12.
    model.totalSchools = schools.has("total") ? schools.integer("total") : summary.integer("total_schools");
    model.activeSchools =
        schools.has("active") ? schools.integer("active") : summary.integer("active_schools");
    model.dormantSchools = schools.integer("dormant");
    model.inactiveSchools = schools.integer("inactive");
    model.suspendedSchools = schools.integer("suspended");
    model.supportTickets = root.integer("support_tickets");
    model.contactInquiries = root.integer("contact_inquiries");
    model.pendingApplications = applications.integer("pending");
    return model;
}

bool PlatformOverviewModel::carriesSchoolCounters(const nlohmann::ordered_json& json) {
    if (!json.is_object())
        return false;
    const auto summary = json.find("summary");
    // Both branches are const lvalues, so this binds to the existing JSON without copying it.
    const nlohmann::ordered_json& counters = summary != json.end() && summary->is_object() ? *summary : json;
    const auto schools = counters.find("schools");
    return (schools != counters.end() && schools->is_object() && schools->contains("total")) ||
           counters.contains("total_schools");
}
