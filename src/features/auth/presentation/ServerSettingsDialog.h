#pragma once

#include "features/auth/data/ServerPresets.h"
#include "ui/widgets/OverlayDialog.h"

#include <QList>
#include <optional>

class QPushButton;
class QFrame;
class ConnectionTestRow;
class ServerPresetList;

// The login page's choice of backend server: the presets, a connection test and "Apply & Connect",
// which points the shared client at the address and stores it.
class ServerSettingsDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServerSettingsDialog)

public:
    ServerSettingsDialog(QWidget* anchor, const QString& currentServerUrl);

    QString selectedServerUrl() const { return m_selectedServerUrl; }
    bool isTesting() const;
    std::optional<QString> pingMessage() const;
    std::optional<bool> pingSuccess() const;

    void selectPreset(int index);
    QCoro::Task<> testConnection();
    QCoro::Task<> applyAndConnect();

    QPushButton* testButton() const;
    QPushButton* applyButton() const { return m_applyButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QList<QFrame*> presetCards() const;

signals:
    // The address was applied and stored; the page takes it as its current server.
    void applied(const QString& address);

private:
    QString m_selectedServerUrl;

    ServerPresetList* m_presetList = nullptr;
    ConnectionTestRow* m_test = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
