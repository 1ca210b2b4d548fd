#pragma once

#include "support/BackendPaths.h"
#include "support/FakeBackend.h"

#include <QString>

// The platform's figures as the server gives them to the operator: the overview's counters, the
// latest school application and two audit entries (the second without its action).
namespace platformanswers {

inline const QString& kOverview = backend_path::kReportsSuperAdmin;
inline const QString& kRegistrations = backend_path::kAdminRegistrations;
using backend_path::kAudit;

inline void serve(FakeBackend& backend) {
    backend.on(
        "GET", kOverview,
        FakeResponse::json(200, R"({"summary":{"schools":{"total":12,"active":10}},"support_tickets":2})"));
    backend.on("GET", kRegistrations,
               FakeResponse::json(200, R"({"results":[{"id":301,"school_name":"Cedar Grammar",)"
                                       R"("application_number":"APP-2026-100301","status":"SUBMITTED"}]})"));
    backend.on("GET", kAudit,
               FakeResponse::json(200, R"({"results":[{"id":701,"action":"USER_LOGIN"},{"id":702}]})"));
}

} // namespace platformanswers
