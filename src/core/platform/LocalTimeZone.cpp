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

namespace {
// Pinned as the library loads, before any of its threads run (setting the environment later races
// with their reads of it): a program that converts thousands of date-times through this library,
// as the data layer does with every list it reads, never pays a stat call for each, whether or not
// its main() pins the zone first.
[[maybe_unused]] const bool g_localZonePinnedAtLoad = [] {
    pinLocalTimeZone();
    return true;
}();
} // namespace
