#pragma once

#include "core/di/ServiceLocator.h"

#include <functional>
#include <vector>

// One row of the registration table: registers one lazily created single instance.
struct Registration {
    std::function<bool(const ServiceLocator&)> isRegistered;
    std::function<void(ServiceLocator&)> add;
};
using RegistrationTable = std::vector<Registration>;

template <typename T, typename Factory>
Registration lazySingleton(Factory factory) {
    return {[](const ServiceLocator& locator) { return locator.isRegistered<T>(); },
            [factory](ServiceLocator& locator) { locator.registerLazySingleton<T>(factory); }};
}

// Fills the locator: the scoped read cache when missing, the table in its order, then each
// fallback whose type the table left out. Nothing is created here.
void configureDependencies(ServiceLocator& locator, const RegistrationTable& table,
                           const RegistrationTable& fallbacks, const Registration& scopedReadCache);
