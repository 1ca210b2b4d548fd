#pragma once

#include "features/auth/data/ServerPresets.h"
#include "ui/widgets/OverlayDialog.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <chrono>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class ConnectionTestRow;
class ServerPresetList;

// The application's settings: theme mode, backend server with its connection test, and a fixed
// overview with the update check. Every choice applies and is stored at once; there is nothing to
// confirm or cancel.
class AppSettingsDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppSettingsDialog)

public:
    explicit AppSettingsDialog(QWidget* context);

    // Opens over `context`'s window; completes when the dialog has closed.
    static QCoro::Task<> show(QWidget* context);

    QString selectedServerUrl() const { return m_selectedServerUrl; }
    bool isTesting() const;
    std::optional<QString> pingMessage() const;
    std::optional<bool> pingSuccess() const;

    QCoro::Task<> applyServerUrl(QString url);
    QCoro::Task<> pingServer();
    void checkForUpdates();
    void setTestTimeout(std::chrono::milliseconds timeout) { m_testTimeout = timeout; }

    QTabBar* tabBar() const { return m_tabs; }
    QList<QFrame*> themeTiles() const { return m_themeTiles; }
    QList<QFrame*> presetCards() const;
    QPushButton* testButton() const;
    QPushButton* updateButton() const { return m_updateButton; }
    QPushButton* doneButton() const { return m_doneButton; }
    QLabel* footerLabel() const { return m_footer; }
    QFrame* resultBox() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildAppearancePage();
    QWidget* buildCloudPage();
    QWidget* buildSystemPage();
    QCoro::Task<> loadSavedServerUrl();
    void refreshTheme();

    QString m_selectedServerUrl;
    std::chrono::milliseconds m_testTimeout = ConnectionTest::kSettingsDialogTimeout;

    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    QList<QFrame*> m_themeTiles;
    ServerPresetList* m_presetList = nullptr;
    ConnectionTestRow* m_test = nullptr;
    QPushButton* m_updateButton = nullptr;
    QPushButton* m_doneButton = nullptr;
    QLabel* m_footer = nullptr;
};
