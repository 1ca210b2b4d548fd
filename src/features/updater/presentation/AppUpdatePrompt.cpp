/*
 * Checks the update service for a newer release, offers it in a modal dialog over a page and acts
 * on the answer. A coroutine carries the flow from check to choice, and its notices go through one
 * helper that uses the replaceable presenter or else the snack bar. The page may be destroyed at
 * either wait, so it is followed through a guarded pointer. The manual entry point looks up the
 * service and starts the same coroutine without awaiting it.
 */
#include "features/updater/presentation/AppUpdatePrompt.h"

#include "core/di/ServiceLocator.h"
#include "core/updater/AppUpdateService.h"
#include "features/updater/presentation/AppUpdateDialog.h"
#include "ui/widgets/SnackBar.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcUpdatePrompt, "app.updater.prompt")

using namespace std::chrono_literals;

namespace AppUpdatePrompt {

namespace {

// Returned by reference, so the setter and notify() share one instance; an empty function means
// the snack bar is used.
NoticePresenter& presenter() {
    static NoticePresenter instance;
    return instance;
}

// The application's snack bar; it has no accent colour of its own, so accent shows as info.
void showSnackBar(QWidget* context, const QString& text, NoticeKind kind,
                  std::chrono::milliseconds duration) {
    const SnackBar::Kind snackKind = kind == NoticeKind::success ? SnackBar::Kind::Success
                                     : kind == NoticeKind::error ? SnackBar::Kind::Error
                                                                 : SnackBar::Kind::Info;
    SnackBar::show(context, text, snackKind, duration);
}

void notify(QWidget* context, const QString& text, NoticeKind kind,
            std::chrono::milliseconds duration = defaultNoticeDuration) {
    // Callers pass a guarded pointer, which arrives as null once the page is gone.
    if (!context)
        return;
    if (presenter())
        presenter()(context, text, kind, duration);
    else
        showSnackBar(context, text, kind, duration);
}

} // namespace

void setNoticePresenter(NoticePresenter replacement) {
    presenter() = std::move(replacement);
}

QCoro::Task<> promptUpdateIfAvailable(AppUpdateService& service, QWidget* context, bool isManualCheck) {
    // Taken before the first co_await, since a raw pointer could dangle by the time the coroutine
    // resumes.
    QPointer<QWidget> page(context);
    try {
        if (isManualCheck)
            notify(page, QString::fromLatin1("Checking for updates from Vantora cloud..."), NoticeKind::info,
                   1s);

        const AppUpdateInfo info = co_await service.checkForUpdate();
        if (!page)
            co_return;

        if (!info.hasUpdate) {
            if (isManualCheck)
                notify(page,
                       QString::fromLatin1("You are on the latest version (Vantora ERP v%1).")
                           .arg(info.currentVersion),
                       NoticeKind::success, 3s);
            co_return;
        }
        // With "2.4.0" put off, an automatic check that finds 2.4.0 ends here, while 2.5.0 is
        // still offered.
        if (!isManualCheck && service.postponedVersion() == info.latestVersion)
            co_return;

        auto showTask = AppUpdateDialog::show(page, info);
        const AppUpdateChoice choice = co_await std::move(showTask);
        // A dismissed dialog matches neither branch: nothing is remembered, so a later automatic
        // check can offer the release again.
        if (choice == AppUpdateChoice::later) {
            service.postpone(info.latestVersion);
            if (isManualCheck)
                notify(
                    page,
                    QString::fromLatin1("Update postponed. You can update anytime from Settings or About."),
                    NoticeKind::info, 2s);
        } else if (choice == AppUpdateChoice::updateNow) {
            if (!AppUpdateService::isAcceptableDownloadUrl(info.downloadUrl)) {
                notify(
                    page,
                    QString::fromLatin1("The update address was not opened because it is not a secure https "
                                        "address."),
                    NoticeKind::error);
                co_return;
            }
            service.launchDownload(info.downloadUrl);
            notify(page, QString::fromLatin1("Opening update download: ") + info.downloadUrl,
                   NoticeKind::accent);
        }
    } catch (const std::exception& error) {
        qCWarning(lcUpdatePrompt) << "Update prompt failed:" << error.what();
    }
}

bool startManualCheck(QWidget* context) {
    auto& locator = ServiceLocator::instance();
    if (!context || !locator.isRegistered<AppUpdateService>())
        return false;
    // The task starts at once and runs on after this returns, so true means started, not finished,
    // and the service must outlive it.
    promptUpdateIfAvailable(locator.get<AppUpdateService>(), context, true);
    return true;
}

} // namespace AppUpdatePrompt
