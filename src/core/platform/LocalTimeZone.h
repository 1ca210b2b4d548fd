#pragma once

// Makes local-time conversions cheap for the rest of the process. With TZ unset, glibc looks at
// /etc/localtime again (a stat call) at every conversion, which made reading thousands of stored
// date-times dominate a query; naming that same file in TZ makes it read the zone once. Nothing
// changes where TZ is already set or on other systems. The library calls it as it loads; a
// later call changes nothing.
void pinLocalTimeZone();
