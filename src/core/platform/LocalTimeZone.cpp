/*
 * Points an unset TZ at the system's zone file, then has the C library apply it.
 */
#include "core/platform/LocalTimeZone.h"

#include <QFile>
#include <QtGlobal>
#include <ctime>

void pinLocalTimeZone() {
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsSet("TZ") && QFile::exists(QStringLiteral("/etc/localtime"))) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
#endif
}
