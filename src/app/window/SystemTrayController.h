#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;
class WindowManager;

// The notification-area icon and its menu: restores the window, hides it, starts a synchronisation
// and ends the application. Where the desktop has no tray, hiding minimises instead so the window
// can always come back.
class SystemTrayController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemTrayController)

public:
    // Menu item keys, in menu order.
    static inline const QString kShowWindow = QStringLiteral("show_window");
    static inline const QString kSyncNow = QStringLiteral("sync_now");
    static inline const QString kMinimizeTray = QStringLiteral("minimize_tray");
    static inline const QString kExitApp = QStringLiteral("exit_app");

    explicit SystemTrayController(QObject* parent = nullptr);
    ~SystemTrayController() override;

    // Creates icon and menu; a failure is written to the debug output and start-up goes on.
    QCoro::Task<> initializeTray();

    void hideToTray();
    void restoreWindow();
    void onTrayIconMouseDown();
    QCoro::Task<> onTrayMenuItemClick(QString key);

    QMenu* menu() const { return m_menu.get(); }
    QSystemTrayIcon* trayIcon() const { return m_icon.get(); }
    // Whether the icon is actually shown in a tray.
    bool isTrayShown() const { return m_trayShown; }

    // The window acted on; WindowManager::current() when not set.
    void setWindowManager(WindowManager* manager) { m_manager = manager; }
    // Whether the desktop offers a tray; QSystemTrayIcon::isSystemTrayAvailable by default.
    void setTrayAvailabilityProbe(std::function<bool()> probe) { m_trayAvailable = std::move(probe); }
    // What "Sync Now with Cloud" runs; by default the synchronisation engine when it is registered.
    void setSyncNowHandler(std::function<QCoro::Task<>()> handler) { m_syncNow = std::move(handler); }

    static inline const QString signInToSyncText = QStringLiteral("Sign in to sync with the cloud.");

Q_SIGNALS:
    // The tray told the user something, in the window or beside the icon.
    void told(const QString& message);

private:
    WindowManager* manager() const;
    QAction* addItem(const QString& key, const QString& label);
    QCoro::Task<> defaultSyncNow();
    bool isSignedIn() const;
    // Shows `message` in the window when it is shown, else beside the icon.
    void tell(const QString& message);
    // Ends the application once unsaved edits, if any, are discarded.
    QCoro::Task<> exitApplication();

    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    WindowManager* m_manager = nullptr;
    std::function<bool()> m_trayAvailable;
    std::function<QCoro::Task<>()> m_syncNow;
    bool m_trayShown = false;
    bool m_reportedNoTray = false;
};
