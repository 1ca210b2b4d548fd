#pragma once

#include "core/di/Injection.h"

// The application's registration table, in its order, and the rows that start-up adds when the
// table lacks them.
RegistrationTable serviceRegistrationTable();
RegistrationTable fallbackRegistrations();
Registration scopedReadCacheRegistration();

// Fills the process-wide locator from the three lists above.
void configureDependencies();
