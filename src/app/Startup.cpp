#include "app/Startup.h"

#include "app/OrvoDesktopApp.h"
#include "app/window/SystemTrayController.h"
#include "core/di/ServiceLocator.h"
#include "core/network/ApiConstants.h"
#include "core/network/DioClient.h"
#include "core/platform/LinkMonitor.h"
#include "core/storage/SecureStorageService.h"
#include "core/updater/DesktopUpdaterService.h"
#include "features/auth/domain/AuthBloc.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppThemeController.h"
#include "ui/widgets/FramelessWindow.h"
#include "ui/window/AfterFirstFrame.h"
#include "ui/window/WidgetWindowManager.h"

#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcStartup, "app.startup")

namespace {
// How long the first frame waits for the desktop's light or dark answer before it takes the palette's.
constexpr std::chrono::milliseconds kDesktopSchemeWait{300};
// The update check asks the cloud host for its feed: it waits until the window is up, so neither the
// first frame nor the sign-in waits on a lookup of a host the user may not even use.
constexpr std::chrono::milliseconds kUpdateCheckDelay{3000};

void startUpdater() {
    ServiceLocator& locator = ServiceLocator::instance();
    if (locator.isRegistered<DesktopUpdaterService>())
        locator.get<DesktopUpdaterService>().initializeUpdater(); // never throws; finishes at once
}

// The tray icon and its menu are no part of the first frame; they come once it is drawn.
QCoro::Task<> startTray() {
    ServiceLocator& locator = ServiceLocator::instance();
    if (locator.isRegistered<SystemTrayController>()) {
        auto getTask = locator.get<SystemTrayController>().initializeTray();
        co_await std::move(getTask);
    }
}
} // namespace

QCoro::Task<> applyStoredServerAddress(ServiceLocator& locator) {
    if (!locator.isRegistered<SecureStorageService>())
        co_return;
    try {
        SecureStorageService& storage = locator.get<SecureStorageService>();
        const std::optional<QString> stored = co_await storage.getServerUrl();
        if (!stored || stored->isEmpty() || !locator.isRegistered<DioClient>())
            co_return;
        // A development address left behind must not keep a release build away from the service.
        const bool loopback =
            stored->contains(QLatin1String("127.0.0.1")) || stored->contains(QLatin1String("localhost"));
        const QString address =
            loopback ? ApiConstants::cloudApiRoot() : ApiConstants::sanitizeBaseUrl(*stored);
        auto saveServerUrlTask = storage.saveServerUrl(address);
        co_await std::move(saveServerUrlTask);
        locator.get<DioClient>().updateBaseUrl(address);
    } catch (const KeyringUnavailableException& e) {
        // The login page says the same to the user and reads the address again at the sign-in.
        qCWarning(lcStartup).noquote() << "The stored server address cannot be read yet:" << e.message();
    } catch (const std::exception& e) {
        qCDebug(lcStartup) << "Applying the stored server address failed:" << e.what();
    } catch (...) {
        qCDebug(lcStartup) << "Applying the stored server address failed";
    }
}

namespace {

struct MainWindowParts {
    FramelessWindow* window = nullptr;
    WidgetWindowManager* manager = nullptr;
};

MainWindowParts& mainWindow() {
    static MainWindowParts parts;
    return parts;
}

} // namespace

void bringMainWindowForward() {
    WidgetWindowManager* manager = mainWindow().manager;
    if (!manager)
        return;
    if (!manager->isVisible())
        manager->show();
    if (manager->isMinimized())
        manager->restore();
    manager->focus();
}

QCoro::Task<> runStartSequence() {
    ServiceLocator& locator = ServiceLocator::instance();
    // Theme first, so the very first frame is drawn in the stored mode.
    AppThemeController::capturePlatformBrightness();
    co_await AppThemeController::loadSavedThemeMode();
    auto applyStoredServerAddressTask = applyStoredServerAddress(locator);
    co_await std::move(applyStoredServerAddressTask);
    // The session check runs beside the remaining steps; pages follow the state it ends in.
    if (locator.isRegistered<AuthBloc>())
        locator.get<AuthBloc>().add(CheckAuthStatusRequested{});

    // The window: normal state, size, centred on the pointer's screen; shown and focused once the
    // desktop's light or dark answer is in.
    MainWindowParts& parts = mainWindow();
    parts.window = new FramelessWindow;
    parts.manager = new WidgetWindowManager(parts.window);
    WindowManager::setCurrent(parts.manager);
    parts.window->prepareForShow(QString::fromLatin1(OrvoDesktopApp::kTitle));
    runAfterFirstFrame(parts.window, [] {
        // Drawn at four sizes for the desktop, none of which the first frame shows.
        mainWindow().window->setWindowIcon(AppIcons::appIcon());
        ServiceLocator& services = ServiceLocator::instance();
        if (services.isRegistered<LinkMonitor>())
            services.get<LinkMonitor>().startWatching();
        startTray();
        QTimer::singleShot(kUpdateCheckDelay, mainWindow().window, &startUpdater);
    });

    static OrvoDesktopApp* app = nullptr;
    app = new OrvoDesktopApp(*parts.window);
    Q_UNUSED(app);

    // The page is built while the desktop's answer is on its way, in the palette's brightness; an
    // answer that differs restyles it before anything is on screen.
    if (AppThemeController::themeMode() == ThemeMode::System) {
        auto awaitDesktopColorSchemeTask = AppThemeController::awaitDesktopColorScheme(kDesktopSchemeWait);
        co_await std::move(awaitDesktopColorSchemeTask);
    }
    QTimer::singleShot(0, parts.window, [] {
        mainWindow().manager->show();
        mainWindow().manager->focus();
    });
}
