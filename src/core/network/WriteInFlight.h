#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

// Says when the last write of an owner has ended.
class WriteEndNotifier final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WriteEndNotifier)

public:
    WriteEndNotifier() = default;

signals:
    void ended(const QObject* owner);
    // A write of any owner, or of none, has ended.
    void anyEnded();
};

// One write the client has sent and not yet heard the end of, from the moment it leaves until its
// outcome is shown. While any is out, the active school must not change under it: its answer would
// be shown (a receipt, a verdict, an error) on a page that has moved on, or not at all. A school
// switch asks pending() first; the page's school scope leaves a dialog open while isOwnedBy(it).
//
//   const WriteInFlight sending(QStringLiteral("the payment of PKR 1,500.00 for Sara Khan"), this);
//   co_await ...;   // the entry ends when `sending` goes
class WriteInFlight final {
public:
    // `what` names the write in the user's words; `owner` is the dialog (or page) that shows its outcome.
    WriteInFlight(QString what, const QObject* owner);
    ~WriteInFlight();
    WriteInFlight(const WriteInFlight&) = delete;
    WriteInFlight& operator=(const WriteInFlight&) = delete;
    WriteInFlight(WriteInFlight&&) = delete;
    WriteInFlight& operator=(WriteInFlight&&) = delete;

    // What each write out now is, oldest first; a write whose owner is gone no longer counts.
    static QStringList pending();
    static bool isOwnedBy(const QObject* owner);

    static WriteEndNotifier& notifier();

private:
    QString m_what;
    QPointer<const QObject> m_owner;
    bool m_owned; // an owner was given: once it is gone, nobody will show the outcome
};
