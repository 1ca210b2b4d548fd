#pragma once

#include "features/platform/data/models/PlatformTenantItem.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class QWidget;

// Changing the school and the campus the session works on, and the two dialogs that lead there.
// The switches hand the new tenant to the authentication state machine and confirm only once it
// has taken the tenant; a failed switch says so and leaves the previous school (and the tenant
// headers of requests) in place. Callers that need not know the outcome drop the task.
class PlatformSwitchDialogs {
public:
    PlatformSwitchDialogs() = delete;

    // The whole school (campus "ALL" / "All Campuses (HQ)"). True when the session now works on it,
    // or when no state machine is registered (then only the confirmation is shown). Refused while a
    // write waits for its answer; while a page holds unsaved edits it asks first, and "Keep editing"
    // leaves everything as it was (false, and nothing more is said).
    static QCoro::Task<bool> switchSchool(QWidget* context, QString tenantCode, QString tenantId,
                                          QString tenantName);
    // Keeps the session's school and takes the campus; an absent id means the whole school. True
    // when switched, or when there was no signed-in session to switch (nothing is posted then).
    static QCoro::Task<bool> switchCampus(QWidget* context, std::optional<QString> branchId,
                                          QString branchName);

    // "Select Campus / Branch" for the session's school, open at once while its campuses are read;
    // completes when it has closed (at once without a `context`).
    static QCoro::Task<> showCampusPickerDialog(QWidget* context);
    // "Tenants Directory": the given rows at once, then the live list.
    static QCoro::Task<> showTenantsDirectoryDialog(QWidget* context,
                                                    QList<PlatformTenantItem> initialTenants = {});
};
