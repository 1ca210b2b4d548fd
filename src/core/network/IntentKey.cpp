/*
 * Hands out a random UUID, reused until the entries differ, even only in order.
 */
#include "core/network/IntentKey.h"

#include <QUuid>

QString IntentKey::keyFor(const QStringList& entries) {
    if (!m_current || m_current->entries != entries)
        m_current = Intent{entries, QUuid::createUuid().toString(QUuid::WithoutBraces)};
    return m_current->key;
}
