#include "app/ServiceRegistrations.h"
#include "app/Startup.h"
#include "core/di/ServiceLocator.h"
#include "core/platform/LocalTimeZone.h"
#include "core/platform/PortalColorScheme.h"
#include "core/platform/SingleInstanceGuard.h"
#include "ui/theme/AppThemeController.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcMain, "app.main")

namespace {

// The start sequence runs on the event loop; a failure of an unguarded step ends the process with a
// message rather than leaving a half-started application without a window.
QCoro::Task<> start() {
    try {
        co_await runStartSequence();
    } catch (const std::exception& e) {
        qCCritical(lcMain) << "Start-up failed:" << e.what();
        QCoreApplication::exit(1);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    pinLocalTimeZone();
    QApplication app(argc, argv);
    // The desktop's own brightness, read before the application replaces the palette with its theme.
    AppThemeController::capturePlatformBrightness();
    // Asked now, so the answer is usually back before the window is built.
    AppThemeController::setDesktopColorScheme(std::make_unique<PortalColorScheme>());
    QApplication::setOrganizationName(QStringLiteral("Orvo"));
    QApplication::setApplicationName(QStringLiteral("Orvo Desktop"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vantora School System"));
    QApplication::setApplicationVersion(QStringLiteral(ORVO_VERSION));
    QApplication::setStyle(QStringLiteral("Fusion"));

    // A second start while this user's copy runs (hidden in the tray, say) brings that copy's window
    // forward and ends before it touches the store.
    SingleInstanceGuard instance(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                 SingleInstanceGuard::defaultServerName());
    if (!instance.claim())
        return instance.askRunningCopyForward() ? 0 : 1;
    QObject::connect(&instance, &SingleInstanceGuard::forwardRequested, &bringMainWindowForward);

    configureDependencies();
    start();

    const int code = QApplication::exec();
    // Services own Qt objects, so they go before the application object does.
    ServiceLocator::instance().reset();
    AppThemeController::setDesktopColorScheme(nullptr);
    return code;
}
