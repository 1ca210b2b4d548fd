/*
 * Keeps one process-wide list of the writes now out: an entry joins it on construction and leaves
 * it on destruction, when the notifier signals the end. The list has no lock, so its users must
 * stay on one thread.
 */
#include "core/network/WriteInFlight.h"

namespace {
// The writes out now; the UI thread alone sends them.
QList<const WriteInFlight*>& writesOut() {
    static QList<const WriteInFlight*> writes;
    return writes;
}
} // namespace

WriteInFlight::WriteInFlight(QString what, const QObject* owner)
    : m_what(std::move(what))
    , m_owner(owner)
    , m_owned(owner != nullptr) {
    writesOut().append(this);
}

WriteInFlight::~WriteInFlight() {
    // Removed before the ownership test, so that this write does not count itself: of two writes
    // of one owner, only the last to end emits ended.
    writesOut().removeOne(this);
    if (m_owner && !isOwnedBy(m_owner))
        emit notifier().ended(m_owner);
    emit notifier().anyEnded();
}

QStringList WriteInFlight::pending() {
    QStringList names;
    for (const WriteInFlight* write : std::as_const(writesOut())) {
        // The QPointer turns null once the owner is destroyed; m_owned tells that case from a
        // write given no owner, which stays listed.
        if (!write->m_owned || write->m_owner)
            names << write->m_what;
    }
    return names;
}

bool WriteInFlight::isOwnedBy(const QObject* owner) {
    if (!owner)
        return false;
    for (const WriteInFlight* write : std::as_const(writesOut())) {
        if (write->m_owner == owner)
            return true;
    }
    return false;
}

WriteEndNotifier& WriteInFlight::notifier() {
    static WriteEndNotifier instance;
    return instance;
}
