/*
 * Moves a read through its phases and guards every landing with the ticket that begin() gave out.
 * begin() and forget() first cancel the token of the read before them; landValue(), landPart() and
 * fail() change state only while wants() holds. changed() is emitted after the fields are set, so
 * its slots see settled state.
 */
#include "core/network/ReadState.h"

#include "core/network/ReadToken.h"
#include "core/network/RequestOptions.h"

ReadStatus::ReadStatus(QObject* parent)
    : QObject(parent) {}

ReadStatus::~ReadStatus() {
    giveUpReading();
}

void ReadStatus::giveUpReading() {
    // The member is emptied before cancel() emits, so a slot that leads back here finds nothing
    // left to cancel.
    const std::shared_ptr<CancelToken> reading = std::exchange(m_reading, nullptr);
    if (!reading)
        return;
    // Given up at once, so no later step of the read asks anything more; the requests on their way
    // are aborted from the event loop (HttpClient), not inside begin(), forget() or the destructor.
    reading->cancel(ReadGivenUp::message);
}

qint64 ReadStatus::begin() {
    giveUpReading();
    m_reading = std::make_shared<CancelToken>();
    // With ticket 1 on its way, a second begin() gives 2, and from then on wants(1) is false.
    ++m_ticket;
    m_phase = Phase::Reading;
    m_failure.reset();
    emit changed();
    return m_ticket;
}

bool ReadStatus::landValue(qint64 ticket) {
    if (!wants(ticket))
        return false;
    m_phase = Phase::Read;
    m_hasValue = true;
    m_valueCurrent = true;
    m_valueInPart = false;
    m_failure.reset();
    emit changed();
    return true;
}

bool ReadStatus::landPart(qint64 ticket) {
    if (!wants(ticket))
        return false;
    // The phase stays Reading, so the same ticket can land more parts, then the whole value or a
    // failure.
    m_hasValue = true;
    m_valueCurrent = true;
    m_valueInPart = true;
    emit changed();
    return true;
}

bool ReadStatus::fail(qint64 ticket, ReadFailure failure) {
    if (!wants(ticket))
        return false;
    m_phase = Phase::Failed;
    m_valueCurrent = false;
    // A part has replaced the earlier good value, so there is none to fall back on. The flag
    // outlasts begin(): a part left by ticket 1 also goes when ticket 2 fails.
    if (m_valueInPart) {
        m_hasValue = false;
        m_valueInPart = false;
        dropValue();
    }
    m_failure = std::move(failure);
    emit changed();
    return true;
}

void ReadStatus::forget() {
    giveUpReading();
    const bool wasIdle = m_phase == Phase::Idle && !m_hasValue;
    m_phase = Phase::Idle;
    m_hasValue = false;
    m_valueCurrent = false;
    m_valueInPart = false;
    m_failure.reset();
    dropValue();
    if (!wasIdle)
        emit changed();
}
