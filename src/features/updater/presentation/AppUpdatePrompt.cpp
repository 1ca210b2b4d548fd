#include "features/updater/presentation/AppUpdatePrompt.h"

#include "app/widgets/SnackBar.h"
#include "core/updater/AppUpdateService.h"
#include "features/updater/presentation/AppUpdateDialog.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcUpdatePrompt, "app.updater.prompt")

using namespace std::chrono_literals;

namespace AppUpdatePrompt {

QCoro::Task<> promptUpdateIfAvailable(AppUpdateService& service, QWidget* context, bool isManualCheck) {
    QPointer<QWidget> page(context);
    try {
        if (isManualCheck && page)
            SnackBar::show(page, QStringLiteral("Checking for updates from Vantora cloud..."), SnackBar::Kind::Info, 1s);

        const AppUpdateInfo info = co_await service.checkForUpdate();
        if (!page)
            co_return;

        if (!info.hasUpdate) {
            if (isManualCheck)
                SnackBar::show(page,
                               QStringLiteral("You are on the latest version (Vantora ERP v%1).").arg(info.currentVersion),
                               SnackBar::Kind::Success, 3s);
            co_return;
        }
        if (!isManualCheck && service.postponedVersion() == info.latestVersion)
            co_return;

        const AppUpdateChoice choice = co_await AppUpdateDialog::show(page, info);
        if (choice == AppUpdateChoice::later) {
            service.postpone(info.latestVersion);
            if (isManualCheck && page)
                SnackBar::show(page, QStringLiteral("Update postponed. You can update anytime from Settings or About."),
                               SnackBar::Kind::Info, 2s);
        } else if (choice == AppUpdateChoice::updateNow) {
            if (!AppUpdateService::isAcceptableDownloadUrl(info.downloadUrl)) {
                if (page)
                    SnackBar::show(page,
                                   QStringLiteral("The update address was not opened because it is not a secure "
                                                  "https address."),
                                   SnackBar::Kind::Error);
                co_return;
            }
            service.launchDownload(info.downloadUrl);
            if (page)
                SnackBar::show(page, QStringLiteral("Opening update download: ") + info.downloadUrl);
        }
    } catch (const std::exception& error) {
        qCWarning(lcUpdatePrompt) << "Update prompt failed:" << error.what();
    }
}

} // namespace AppUpdatePrompt
