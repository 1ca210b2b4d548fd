#pragma once

#include <QObject>

// Deleter for QObjects that may still be inside one of their own signal emissions (a reply whose
// `finished` resumed the coroutine that owns it).
struct DeleteLater {
    void operator()(QObject* object) const {
        if (object)
            object->deleteLater();
    }
};
