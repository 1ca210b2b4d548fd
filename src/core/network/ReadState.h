#pragma once

#include "core/network/ReadFailure.h"
#include "core/network/ReadToken.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

// Where one read stands, without widgets: the value of the last good read, the phase, the failure's
// reason and the read's own request ticket. Views, figure cards, badges and counts follow it, so
// what a page says is always what its reads gave:
//  - Idle: nobody reads it (nothing chosen yet, or the school changed): nothing is known, nothing
//    is being fetched.
//  - Reading: a read is on its way; a value from a good read before it is still held.
//  - Read: the last read succeeded; its value is current.
//  - Failed: the last read failed; a value from an earlier good read is still held, not current.
// Only the answer to the newest ticket lands, and only while its read is on its way: forget() ends
// the read, so an answer asked for before a school switch or a change of choice never lands, neither
// on the state left idle nor over a newer read. A read given up (by a newer one, forget() or the
// state's end) is cancelled: the GET requests that carry its ReadToken are aborted.
class ReadStatus : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReadStatus)

public:
    enum class Phase { Idle, Reading, Read, Failed };
    Q_ENUM(Phase)

    ~ReadStatus() override;

    Phase phase() const { return m_phase; }
    bool isReading() const { return m_phase == Phase::Reading; }
    // The value held is the answer of the last read and it succeeded.
    bool isCurrent() const { return m_phase == Phase::Read; }
    // A good read's value is held (current or not).
    bool hasValue() const { return m_hasValue; }
    // Figures and counts drawn from the value may be shown: after a good read, and while it is
    // read again, but not once a read after it has failed.
    bool isKnown() const { return m_hasValue && m_valueCurrent; }
    // The failure of the last read until another read begins; none otherwise.
    const std::optional<ReadFailure>& failure() const { return m_failure; }
    QString failureReason() const { return m_failure ? m_failure->reason : QString(); }

    // Starts a read and returns its ticket; the read before it is given up.
    qint64 begin();
    // The token of the newest read begun, for its fetch to carry on every request and check after
    // every await.
    ReadToken readToken() const { return ReadToken(m_reading); }
    // The read with `ticket` is the newest and has not landed yet: what it reads is still wanted.
    bool wants(qint64 ticket) const { return ticket == m_ticket && m_phase == Phase::Reading; }
    // The read with `ticket` failed; false (and nothing changes) when a newer read was started.
    bool fail(qint64 ticket, ReadFailure failure);
    bool fail(qint64 ticket, const std::exception& error) { return fail(ticket, ReadFailure::of(error)); }
    // Nothing is known any more and nobody reads: the value goes, the read on its way is given up,
    // and any answer of it is dropped when it lands.
    void forget();

signals:
    // Any change of phase, value or failure.
    void changed();

protected:
    explicit ReadStatus(QObject* parent);
    // The read with `ticket` succeeded and its value was stored by the caller.
    bool landValue(qint64 ticket);
    // The read with `ticket` goes on, and the part of its value it has read so far was stored by the
    // caller.
    bool landPart(qint64 ticket);
    virtual void dropValue() = 0;

private:
    // Cancels what the newest read still has on its way.
    void giveUpReading();

    Phase m_phase = Phase::Idle;
    qint64 m_ticket = 0;
    bool m_hasValue = false;
    bool m_valueCurrent = false;
    bool m_valueInPart = false; // the value held is a read's part, no good read to keep
    std::optional<ReadFailure> m_failure;
    std::shared_ptr<CancelToken> m_reading; // the newest read's, cancelled when it is given up
};

template <typename T> class ReadState final : public ReadStatus {
public:
    explicit ReadState(QObject* parent = nullptr)
        : ReadStatus(parent) {}

    // The last good read's value; null before any.
    const T* value() const { return m_value ? &*m_value : nullptr; }
    // The last good read's value, or an empty one (default-made) before any.
    const T& valueOrEmpty() const {
        static const T none{};
        return m_value ? *m_value : none;
    }

    // The read with `ticket` gave `value`; false (and nothing changes) when a newer read was started.
    bool succeed(qint64 ticket, T value) {
        if (!wants(ticket))
            return false;
        m_value = std::move(value);
        return landValue(ticket);
    }
    // The read with `ticket` has read `part` so far and goes on. The part shows as the value while
    // the read goes on; when the read fails, it goes with it.
    bool succeedInPart(qint64 ticket, T part) {
        if (!wants(ticket))
            return false;
        m_value = std::move(part);
        return landPart(ticket);
    }

    // One whole read: begins it, awaits `fetch(token)` (a callable taking the read's ReadToken and
    // returning QCoro::Task<T>) and lands its value or its failure. True when this read's answer
    // landed; false when a newer read, a forget() or the state's end overtook it; those abort the
    // GET requests that carry the token, and the fetch's steps after an await find it given up.
    // Name the task before awaiting it
    // (`QCoro::Task<bool> reading = state->read(fetch); co_await std::move(reading);`): a callable
    // built inside the co_await expression is a temporary GCC 12 may destroy twice.
    template <typename Fetch> QCoro::Task<bool> read(Fetch fetch) {
        return read(std::move(fetch), [](const ReadFailure& failure) { return failure.reason; });
    }

    // The same, with the failure told in the page's own words: `words` gets the failure as
    // ReadFailure::of names it and returns the reason to show (its kind is kept).
    template <typename Fetch, typename Words> QCoro::Task<bool> read(Fetch fetch, Words words) {
        QPointer<ReadStatus> self(this);
        const qint64 ticket = begin();
        std::optional<T> answer;
        std::optional<ReadFailure> failure;
        try {
            QCoro::Task<T> task = fetch(readToken());
            answer = co_await std::move(task);
        } catch (const std::exception& error) {
            failure = ReadFailure::of(error);
        } catch (...) {
            failure = ReadFailure::of(std::current_exception());
        }
        if (!self)
            co_return false;
        if (failure) {
            ReadFailure told{failure->kind, words(*failure)};
            co_return fail(ticket, std::move(told));
        }
        co_return succeed(ticket, std::move(*answer));
    }

protected:
    void dropValue() override { m_value.reset(); }

private:
    std::optional<T> m_value;
};

// The number of entries a list read holds, known only as ReadStatus::isKnown() says.
template <typename List> std::optional<int> knownCount(const ReadState<List>& read) {
    if (!read.isKnown())
        return std::nullopt;
    return static_cast<int>(read.value()->size());
}
