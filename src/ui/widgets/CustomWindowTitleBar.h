#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QToolButton;
class WindowManager;

// The application's own caption: icon, title, drag area, and the tray, minimise, maximise/restore
// and close buttons. Stateless: each button asks the window for its state when pressed.
class CustomWindowTitleBar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CustomWindowTitleBar)

public:
    static constexpr int kHeight = 38;

    CustomWindowTitleBar(const QString& title, bool showMaximize, QWidget* parent = nullptr);
    ~CustomWindowTitleBar() override;

    QString title() const;
    QToolButton* trayButton() const { return m_tray; }
    QToolButton* minimizeButton() const { return m_minimize; }
    QToolButton* maximizeButton() const { return m_maximize; } // null when not shown
    QToolButton* closeButton() const { return m_close; }

    // The manager acted on; by default the process's main window manager, else this bar's window.
    void setWindowManager(WindowManager* manager) { m_manager = manager; }
    // What the tray button does; without one it minimises the window (no tray to hide into).
    void setHideToTrayAction(std::function<void()> action) { m_hideToTray = std::move(action); }

    void toggleMaximize();
    void hideToTray();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    WindowManager& manager();
    void applyTheme();
    QToolButton* captionButton(const QString& glyph, const QString& objectName, bool isClose);

    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_tray = nullptr;
    QToolButton* m_minimize = nullptr;
    QToolButton* m_maximize = nullptr;
    QToolButton* m_close = nullptr;
    WindowManager* m_manager = nullptr;
    std::unique_ptr<WindowManager> m_ownManager;
    std::function<void()> m_hideToTray;
    // Used where the platform offers no system move (no window manager, e.g. under Xvfb).
    bool m_manualDrag = false;
    QPoint m_dragOffset;
};
