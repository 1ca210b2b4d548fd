#pragma once

#include <QByteArray>
#include <QIODevice>

// The body of a write, readable once and never rewound. Qt's HTTP layer sends a request again on
// its own when a connection closes before the answer, which it can do only when it can rewind the
// body: with this device it cannot, so a write goes on the wire at most once and a dropped
// connection ends the request with an error.
class OneShotBody final : public QIODevice {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OneShotBody)
public:
    OneShotBody(QByteArray bytes, QObject* parent);

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
};
