#pragma once

// Makes local-time conversions cheap for the rest of the process. With TZ unset, glibc looks at
// /etc/localtime again (a stat call) at every conversion, which made reading thousands of stored
// date-times dominate a query; naming that same file in TZ makes it read the zone once. Nothing
// changes where TZ is already set or on other systems. Call once, early in main().
void pinLocalTimeZone();
