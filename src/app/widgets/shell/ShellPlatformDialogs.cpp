/*
 * Maps command kinds to the platform dialogs, so that the shell can open one without knowing the
 * dialog functions. open() picks the dialog by kind, passes on the data that dialog takes and
 * reports whether the kind was one of its own.
 */
#include "app/widgets/shell/ShellPlatformDialogs.h"

#include "features/platform/presentation/PlatformDialogs.h"

namespace ShellPlatformDialogs {

// The result says only that a dialog was requested, not what the user did in it. `overview` may be
// empty and is passed on unchecked, and `tenants` is used only for the directory.
bool open(QWidget* context, ShellCommand::Kind kind, const std::optional<PlatformOverviewModel>& overview,
          const QList<PlatformTenantItem>& tenants) {
    using Kind = ShellCommand::Kind;
    // The dialogs run on their own; the shell does not wait for them to close.
    switch (kind) {
    case Kind::Applications:
        PlatformDialogs::showApplicationsDialog(context);
        return true;
    case Kind::SchoolsLifecycle:
        PlatformDialogs::showSchoolsLifecycleDialog(context, overview);
        return true;
    case Kind::CmsPages:
        PlatformDialogs::showCmsPagesDialog(context);
        return true;
    case Kind::Announcement:
        PlatformDialogs::showAnnouncementDialog(context);
        return true;
    case Kind::SupportTickets:
        PlatformDialogs::showSupportTicketsDialog(context, overview);
        return true;
    case Kind::ErrorReports:
        PlatformDialogs::showErrorReportDialog(context);
        return true;
    case Kind::Inquiries:
        PlatformDialogs::showInquiriesDialog(context, overview);
        return true;
    case Kind::Analytics:
        PlatformDialogs::showAnalyticsDialog(context, overview);
        return true;
    case Kind::ChangeRequests:
        PlatformDialogs::showChangeRequestsDialog(context);
        return true;
    case Kind::AuditLogs:
        PlatformDialogs::showAuditLogsDialog(context);
        return true;
    case Kind::TenantsDirectory:
        PlatformDialogs::showTenantsDirectoryDialog(context, tenants);
        return true;
    case Kind::CampusPicker:
        PlatformDialogs::showCampusPickerDialog(context);
        return true;
    // Kinds such as Navigate, Settings or SignOut open nothing here, and false tells the caller
    // so. A newly added kind also lands here until it gets its own case.
    default:
        return false;
    }
}

// Separate from open() because no command kind stands for the about dialog.
void showAbout(QWidget* context) {
    PlatformDialogs::showAboutProductDialog(context);
}

} // namespace ShellPlatformDialogs
