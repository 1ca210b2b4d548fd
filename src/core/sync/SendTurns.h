#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

// One send at a time per turn (OutboxTarget::turn): a save of an entity and the replay of an older
// copy of it never overlap, so the server takes them in the order they were saved and a later save
// knows how the older copy ended before it decides what to retire. Lives on the UI thread, as every
// send does.
class SendTurns final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SendTurns)

public:
    // Held while a send of `reference` runs; the next waiting send goes when it is dropped.
    class Turn final {
    public:
        Turn() = default;
        Turn(Turn&& other) noexcept;
        Turn& operator=(Turn&& other) noexcept;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn();
        void release();

    private:
        friend class SendTurns;
        Turn(SendTurns* owner, QString reference);
        SendTurns* m_owner = nullptr;
        QString m_reference;
    };

    SendTurns() = default;
    static SendTurns& shared();

    // Waits until no other send holds `reference`, then holds it.
    QCoro::Task<Turn> take(QString reference);
    // Sends suspended now until the one that holds `reference` lets it go.
    int waitingFor(const QString& reference) const { return m_waiting.value(reference); }

Q_SIGNALS:
    void released(const QString& reference);

private:
    QSet<QString> m_held;
    QHash<QString, int> m_waiting;
};
