/*
 * Registers services in a fixed order, so that fallbacks see what the table already added.
 */
#include "core/di/Injection.h"

void configureDependencies(ServiceLocator& locator, const RegistrationTable& table,
                           const RegistrationTable& fallbacks, const Registration& scopedReadCache) {
    // A Registration without an add function is skipped, so a caller may pass an empty one.
    if (scopedReadCache.add && !scopedReadCache.isRegistered(locator))
        scopedReadCache.add(locator);
    for (const Registration& row : table)
        row.add(locator);
    for (const Registration& row : fallbacks) {
        if (!row.isRegistered(locator))
            row.add(locator);
    }
}
