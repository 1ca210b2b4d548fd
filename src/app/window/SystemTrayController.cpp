/*
 * Puts an icon with a menu in the system tray and carries out what is chosen there. Each menu item
 * passes its key to onTrayMenuItemClick(), which restores or hides the window, starts a sync or
 * exits. m_trayShown, set when initializeTray() shows the icon, decides whether hiding truly hides
 * the window or only minimises it. The window manager is looked up at each use, and without one
 * the window actions do nothing.
 */
#include "app/window/SystemTrayController.h"

#include "app/window/WindowCloseGuard.h"
#include "core/di/ServiceLocator.h"
#include "core/sync/SyncEngine.h"
#include "core/window/WindowManager.h"
#include "features/auth/domain/AuthBloc.h"
#include "ui/theme/AppIcons.h"
#include "ui/widgets/SnackBar.h"
#include "ui/window/WidgetWindowManager.h"

#include <QLoggingCategory>
#include <QMenu>
#include <QSystemTrayIcon>

Q_LOGGING_CATEGORY(lcTray, "app.tray")

namespace {
int g_nextItemId = 1;
}

SystemTrayController::SystemTrayController(QObject* parent)
    : QObject(parent) {}

SystemTrayController::~SystemTrayController() = default;

WindowManager* SystemTrayController::manager() const {
    return m_manager ? m_manager : WindowManager::current();
}

QAction* SystemTrayController::addItem(const QString& key, const QString& label) {
    QAction* action = m_menu->addAction(label);
    action->setObjectName(key);
    action->setData(key);
    // A process-unique number identifies the item, as the tray reports choices by number.
    action->setProperty("itemId", g_nextItemId++);
    // The returned task is dropped. A QCoro task starts running when called and goes on without
    // its handle, so the action still completes.
    connect(action, &QAction::triggered, this, [this, key] { onTrayMenuItemClick(key); });
    return action;
}

QCoro::Task<> SystemTrayController::initializeTray() {
    try {
        // Icon and menu are built even where no tray is available; only show() and m_trayShown
        // depend on it.
        const bool available = m_trayAvailable ? m_trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
        m_icon = std::make_unique<QSystemTrayIcon>();
        m_icon->setIcon(AppIcons::appIcon());
        m_menu = std::make_unique<QMenu>();
        addItem(kShowWindow, QStringLiteral("Open ORVO Desktop"));
        addItem(kSyncNow, QStringLiteral("Sync Now with Cloud"));
        m_menu->addSeparator()->setEnabled(false);
        addItem(kMinimizeTray, QStringLiteral("Hide to System Tray"));
        m_menu->addSeparator()->setEnabled(false);
        addItem(kExitApp, QStringLiteral("Exit Application"));
        // setContextMenu() does not take ownership, so m_menu has to stay alive as long as the
        // icon uses it.
        m_icon->setContextMenu(m_menu.get());
        connect(m_icon.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger)
                        onTrayIconMouseDown();
                });
        if (available) {
            m_icon->show();
            m_trayShown = true;
        } else if (!m_reportedNoTray) {
            m_reportedNoTray = true;
            qCInfo(lcTray)
                << "This desktop offers no system tray; hiding to the tray minimises the window instead.";
        }
    } catch (const std::exception& e) {
        qCDebug(lcTray).noquote() << "Failed to initialize system tray: " + QString::fromUtf8(e.what());
    }
    co_return;
}

void SystemTrayController::hideToTray() {
    WindowManager* wm = manager();
    if (!wm)
        return;
    if (m_trayShown) {
        wm->hide();
        return;
    }
    // Without a tray icon a hidden window could never come back.
    if (!m_reportedNoTray) {
        m_reportedNoTray = true;
        qCInfo(lcTray) << "No system tray icon is shown; hiding to the tray minimises the window instead.";
    }
    wm->minimize();
}

void SystemTrayController::restoreWindow() {
    WindowManager* wm = manager();
    if (!wm)
        return;
    if (!wm->isVisible())
        wm->show();
    // A window can be both hidden and minimised, so show() alone may not bring it back. Focus
    // comes last, once there is a window on screen to take it.
    wm->restore();
    wm->focus();
}

void SystemTrayController::onTrayIconMouseDown() {
    restoreWindow();
}

QCoro::Task<> SystemTrayController::defaultSyncNow() {
    if (!ServiceLocator::instance().isRegistered<SyncEngine>()) {
        qCDebug(lcTray) << "No synchronisation engine is registered; nothing to sync.";
        co_return;
    }
    // The first choice creates the engine; its status reports the outcome, the tray shows nothing.
    auto slTask = sl<SyncEngine>().syncNow();
    co_await std::move(slTask);
}

// Where no AuthBloc is registered there is no session to ask for, and the user counts as signed
// in. That check comes first, so get() is not called for a missing one.
bool SystemTrayController::isSignedIn() const {
    ServiceLocator& locator = ServiceLocator::instance();
    return !locator.isRegistered<AuthBloc>() || locator.get<AuthBloc>().session() != nullptr;
}

// A visible window gets a snack bar, otherwise a shown tray icon gets a balloon; with neither,
// told() is the only trace.
void SystemTrayController::tell(const QString& message) {
    const auto* widgets = dynamic_cast<WidgetWindowManager*>(manager());
    QWidget* window = widgets ? widgets->window() : nullptr;
    if (window && window->isVisible())
        SnackBar::show(window, message, SnackBar::Kind::Info);
    else if (m_icon && m_trayShown)
        m_icon->showMessage(QStringLiteral("ORVO Desktop"), message, QSystemTrayIcon::Information);
    emit told(message);
}

QCoro::Task<> SystemTrayController::exitApplication() {
    WindowManager* wm = manager();
    if (!wm)
        co_return;
    // Edits saved nowhere are asked about in the window, which comes back for the question.
    const auto* widgets = dynamic_cast<WidgetWindowManager*>(wm);
    if (WindowCloseGuard* guard = widgets ? WindowCloseGuard::of(widgets->window()) : nullptr) {
        // The question may stay open for long and the controller may be destroyed meanwhile, so
        // self is checked before going on. A refusal leaves the application running.
        QPointer<SystemTrayController> self(this);
        auto mayCloseTask = guard->mayClose(QStringLiteral("Exiting the application"));
        const bool discard = co_await std::move(mayCloseTask);
        if (!self || !discard)
            co_return;
    }
    wm->destroy();
}

// The key is taken by value, so it survives each suspension in the coroutine's own frame. Standard
// exceptions end here, since the menu drops the task and nobody would see them. An unknown key
// does nothing.
QCoro::Task<> SystemTrayController::onTrayMenuItemClick(QString key) {
    try {
        if (key == kShowWindow) {
            restoreWindow();
        } else if (key == kSyncNow && !isSignedIn()) {
            // Signed out there are no credentials to sync with: no pass starts.
            tell(signInToSyncText);
        } else if (key == kSyncNow) {
            // Two plain awaits: GCC 12 mishandles a conditional operator of tasks under co_await.
            if (m_syncNow)
                co_await m_syncNow();
            else
                co_await defaultSyncNow();
        } else if (key == kMinimizeTray) {
            hideToTray();
        } else if (key == kExitApp) {
            co_await exitApplication();
        }
    } catch (const std::exception& e) {
        qCDebug(lcTray) << "Tray action" << key << "failed:" << e.what();
    }
}
