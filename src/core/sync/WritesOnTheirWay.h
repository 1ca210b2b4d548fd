#pragma once

#include <QHash>
#include <QObject>
#include <optional>

// The writes this process has sent and not yet heard back from: a save's online attempt, or a
// queued write a pass replays. The window waits for them before it closes, and a pass never takes
// an attempt of this process for one a process that ended left half-sent.
class WritesOnTheirWay final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WritesOnTheirWay)

public:
    // Held while one write is on its way; the write counts no more once it is dropped.
    class Sending final {
    public:
        Sending() = default;
        Sending(Sending&& other) noexcept;
        Sending& operator=(Sending&& other) noexcept;
        Sending(const Sending&) = delete;
        Sending& operator=(const Sending&) = delete;
        ~Sending();
        void end();

    private:
        friend class WritesOnTheirWay;
        Sending(WritesOnTheirWay* owner, std::optional<qint64> outboxId);
        WritesOnTheirWay* m_owner = nullptr;
        std::optional<qint64> m_outboxId;
    };

    WritesOnTheirWay() = default;
    static WritesOnTheirWay& shared();

    // A write leaves; `outboxId` names its copy in the outbox, none when it has no copy there.
    Sending begin(std::optional<qint64> outboxId);
    bool isSending(qint64 outboxId) const { return m_outboxIds.contains(outboxId); }
    int count() const { return m_count; }

Q_SIGNALS:
    // The number on their way changed; 0: every answer is in.
    void countChanged(int count);

private:
    void finish(const std::optional<qint64>& outboxId);

    int m_count = 0;
    QHash<qint64, int> m_outboxIds; // outbox id → how many sends of it
};
