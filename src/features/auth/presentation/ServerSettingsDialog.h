#pragma once

#include "app/widgets/OverlayDialog.h"
#include "features/auth/data/ServerPresets.h"

#include <QList>
#include <chrono>
#include <optional>

class QLabel;
class QPushButton;
class QFrame;
class ProgressRing;

// The login page's choice of backend server: the presets, a connection test and "Apply & Connect",
// which points the shared client at the address and stores it.
class ServerSettingsDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServerSettingsDialog)

public:
    ServerSettingsDialog(QWidget* anchor, const QString& currentServerUrl);

    QString selectedServerUrl() const { return m_selectedServerUrl; }
    bool isTesting() const { return m_isTesting; }
    std::optional<QString> pingMessage() const { return m_pingMessage; }
    std::optional<bool> pingSuccess() const { return m_pingSuccess; }

    void selectPreset(int index);
    QCoro::Task<> testConnection();
    QCoro::Task<> applyAndConnect();

    void setTestTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    QPushButton* testButton() const { return m_testButton; }
    QPushButton* applyButton() const { return m_applyButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QList<QFrame*> presetCards() const { return m_cards; }

signals:
    // The address was applied and stored; the page takes it as its current server.
    void applied(const QString& address);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    QString m_selectedServerUrl;
    bool m_isTesting = false;
    std::optional<QString> m_pingMessage;
    std::optional<bool> m_pingSuccess;
    std::chrono::milliseconds m_timeout = ConnectionTest::kLoginDialogTimeout;

    QList<ServerPreset> m_presets;
    QList<QFrame*> m_cards;
    QList<QLabel*> m_radios;
    QPushButton* m_testButton = nullptr;
    ProgressRing* m_testRing = nullptr;
    QFrame* m_resultBox = nullptr;
    QLabel* m_resultIcon = nullptr;
    QLabel* m_resultText = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
