/*
 * Hands out a byte array front to back, with m_position moving forward only.
 */
#include "core/network/OneShotBody.h"

#include <algorithm>
#include <cstring>

OneShotBody::OneShotBody(QByteArray bytes, QObject* parent)
    : QIODevice(parent)
    , m_bytes(std::move(bytes)) {
    // Unbuffered keeps QIODevice from reading ahead into a buffer of its own, so m_position
    // follows what the reader took.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 OneShotBody::bytesAvailable() const {
    return m_bytes.size() - m_position + QIODevice::bytesAvailable();
}

qint64 OneShotBody::readData(char* data, qint64 maxSize) {
    // A sequential device says "no more, ever" with -1.
    if (m_position >= m_bytes.size())
        return -1;
    const qint64 count = std::min(maxSize, qint64(m_bytes.size()) - m_position);
    std::memcpy(data, m_bytes.constData() + m_position, size_t(count));
    m_position += count;
    return count;
}
