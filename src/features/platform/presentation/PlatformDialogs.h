#pragma once

#include "features/platform/presentation/PlatformSwitchDialogs.h"
#include "features/reports/data/models/AdminApplicationItem.h"
#include "features/reports/data/models/PlatformAuditItem.h"
#include "features/reports/data/models/PlatformOverviewModel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class OverlayDialog;
class QWidget;

// The platform administrator's dialogs. Every operation opens its sheet over `parent`'s window
// without blocking and returns a task that completes when the dialog has closed; callers
// that do not care simply drop the task. Snack bars of these dialogs appear in the application
// window under them. Dialogs that list server rows take preloaded rows; given none, they load
// their own through ReportsRemoteRepository from the service locator. The school and campus
// switches and their two dialogs come from PlatformSwitchDialogs.
class PlatformDialogs final : public PlatformSwitchDialogs {
public:
    PlatformDialogs() = delete;

    // "School Onboarding Applications" (loads 50 when `applications` is empty).
    static QCoro::Task<> showApplicationsDialog(QWidget* parent,
                                                QList<AdminApplicationItem> applications = {});
    // The review detail of one application.
    static QCoro::Task<> showApplicationReviewDetailDialog(QWidget* parent, AdminApplicationItem application);

    // "Platform Audit Trail & Security Logs" (loads 50 when `logs` is empty).
    static QCoro::Task<> showAuditLogsDialog(QWidget* parent, QList<PlatformAuditItem> logs = {});

    // "Tenant Change Requests": the class change requests, loaded on every opening.
    static QCoro::Task<> showChangeRequestsDialog(QWidget* parent);

    // The overview dialogs; without an overview every figure is 0.
    static QCoro::Task<> showAnalyticsDialog(QWidget* parent,
                                             std::optional<PlatformOverviewModel> overview = {});
    static QCoro::Task<> showInquiriesDialog(QWidget* parent,
                                             std::optional<PlatformOverviewModel> overview = {});
    static QCoro::Task<> showSupportTicketsDialog(QWidget* parent,
                                                  std::optional<PlatformOverviewModel> overview = {});
    static QCoro::Task<> showSchoolsLifecycleDialog(QWidget* parent,
                                                    std::optional<PlatformOverviewModel> overview = {});
    static QCoro::Task<> showAnnouncementDialog(QWidget* parent);
    static QCoro::Task<> showCmsPagesDialog(QWidget* parent);

    // The About box; its "Check for Updates" closes it and runs the manual update check over `parent`.
    static QCoro::Task<> showAboutProductDialog(QWidget* parent);
    static QCoro::Task<> showErrorReportDialog(QWidget* parent);

    // The summaries of the inquiries and support dialogs when their counters are above 0.
    static QString inquiriesCountText(qint64 inquiries);
    static QString supportTicketsCountText(qint64 tickets);

    // "100" without an overview or schools, else active ÷ total × 100 rounded half up.
    static QString activeRatePercent(const std::optional<PlatformOverviewModel>& overview);

    // The confirmation of a broadcast, which this client cannot carry out on the server.
    static QString broadcastNotSentMessage();

    // Opens `dialog` (deleted when closed) and completes when it is gone. A click outside closes it
    // unless it holds entered text that the click would throw away.
    static QCoro::Task<> run(OverlayDialog* dialog, bool closesOnOutsideClick = true);
};
