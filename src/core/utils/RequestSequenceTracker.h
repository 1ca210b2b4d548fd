#pragma once

#include <QtGlobal>

// Numbers a list's requests so that only the answer to the latest one is applied.
class RequestSequenceTracker final {
public:
    qint64 next() { return ++m_current; }
    qint64 current() const { return m_current; }
    bool isLatest(qint64 ticket) const { return ticket == m_current; }

private:
    qint64 m_current = 0;
};
