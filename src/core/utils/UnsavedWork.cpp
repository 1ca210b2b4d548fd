/*
 * Walks an object tree, picks out the objects that hold modified work, and collects either their
 * descriptions or their keepable edits. Both collectors share one walk, so they agree on order.
 */
#include "core/utils/UnsavedWork.h"

#include <QObject>

namespace {

// The holders of unsaved edits at `root` and under it, in the tree's order.
QList<const UnsavedWork*> modifiedUnder(const QObject* root) {
    QList<const UnsavedWork*> holders;
    if (!root)
        return holders;
    // findChildren() leaves out the object it is called on, so the root is put in first.
    QList<const QObject*> objects{root};
    for (const QObject* child : root->findChildren<QObject*>())
        objects.append(child);
    for (const QObject* object : std::as_const(objects)) {
        // UnsavedWork is not a QObject, so only a run-time cast can find it beside one.
        const auto* work = dynamic_cast<const UnsavedWork*>(object);
        if (work && work->isModified())
            holders << work;
    }
    return holders;
}

} // namespace

UnsavedWork::~UnsavedWork() = default;

bool UnsavedWork::takeBack(const KeptEdits&) {
    return false;
}

QStringList UnsavedWork::heldUnder(const QObject* root) {
    QStringList edits;
    for (const UnsavedWork* work : modifiedUnder(root))
        edits << work->unsavedEdits();
    return edits;
}

QList<KeptEdits> UnsavedWork::keptUnder(const QObject* root) {
    QList<KeptEdits> kept;
    for (const UnsavedWork* work : modifiedUnder(root)) {
        // A modified holder that returns none is skipped, so this list can be shorter than
        // heldUnder()'s.
        if (std::optional<KeptEdits> edits = work->keptEdits())
            kept << std::move(*edits);
    }
    return kept;
}
