#include "core/network/ReadState.h"

ReadStatus::ReadStatus(QObject* parent)
    : QObject(parent) {}

qint64 ReadStatus::begin() {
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
