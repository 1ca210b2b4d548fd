#pragma once

#include <QObject>

class NetworkInfo;
enum class NetworkStatus;

// Tells a page when the server can be reached again: an online status that follows any other, so
// a read that failed while it was out of reach can be made again. Follows the registered
// NetworkInfo; without one it never fires.
class ConnectionReturnWatcher final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConnectionReturnWatcher)

public:
    explicit ConnectionReturnWatcher(QObject* parent);

signals:
    void connectionReturned();

private:
    void onStatus(NetworkStatus status);

    bool m_online = false;
};
