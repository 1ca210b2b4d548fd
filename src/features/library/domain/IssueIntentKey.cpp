/*
 * Remembers only the latest intent and its key.
 */
#include "features/library/domain/IssueIntentKey.h"

#include <QUuid>

QString IssueIntentKey::keyFor(const QString& copyId, const QString& memberId, QDate dueDate,
                               const QString& notes) {
    // Going from intent A to B and back gives A a new key, because B replaced it.
    if (!m_current || m_current->copyId != copyId || m_current->memberId != memberId ||
        m_current->dueDate != dueDate || m_current->notes != notes)
        m_current =
            Intent{copyId, memberId, dueDate, notes, QUuid::createUuid().toString(QUuid::WithoutBraces)};
    return m_current->key;
}
