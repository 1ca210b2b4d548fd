#include "core/utils/UnsavedWork.h"

#include <QObject>

UnsavedWork::~UnsavedWork() = default;

QStringList UnsavedWork::heldUnder(const QObject* root) {
    QStringList edits;
    if (!root)
        return edits;
    QList<const QObject*> objects{root};
    for (const QObject* child : root->findChildren<QObject*>())
        objects.append(child);
    for (const QObject* object : std::as_const(objects)) {
        const auto* work = dynamic_cast<const UnsavedWork*>(object);
        if (work && work->isModified())
            edits << work->unsavedEdits();
    }
    return edits;
}
