/*
 * Forwards the watched object's destroyed signal as closed; hiding it emits nothing.
 */
#include "ui/widgets/DialogClosedNotifier.h"

DialogClosedNotifier::DialogClosedNotifier(QObject* dialog) {
    connect(dialog, &QObject::destroyed, this, &DialogClosedNotifier::closed);
}
