#include "core/utils/UnsavedWork.h"

#include <QList>
#include <QPointer>

namespace {
struct HeldEdits {
    QPointer<const QObject> owner;
    QString what;
};

// The UI thread alone marks and reads them.
QList<HeldEdits>& heldEdits() {
    static QList<HeldEdits> edits;
    return edits;
}
} // namespace

void UnsavedWork::mark(const QObject* owner, const QString& what) {
    if (!owner)
        return;
    for (HeldEdits& edits : heldEdits()) {
        if (edits.owner == owner) {
            edits.what = what;
            return;
        }
    }
    heldEdits().append({owner, what});
}

void UnsavedWork::clear(const QObject* owner) {
    heldEdits().removeIf([owner](const HeldEdits& edits) { return !edits.owner || edits.owner == owner; });
}

QStringList UnsavedWork::pending() {
    heldEdits().removeIf([](const HeldEdits& edits) { return !edits.owner; });
    QStringList names;
    for (const HeldEdits& edits : std::as_const(heldEdits()))
        names << edits.what;
    return names;
}
