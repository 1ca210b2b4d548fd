/*
 * Both coroutines finish with false: authenticate awaits isEnabled first and gives the same answer
 * whichever way that goes.
 */
#include "features/auth/services/BiometricAuthService.h"

BiometricAuthService::BiometricAuthService(SecureStorageService& storage) : m_storage(storage) {}

QCoro::Task<bool> BiometricAuthService::isEnabled() {
    co_return false;
}

QCoro::Task<bool> BiometricAuthService::authenticate() {
    if (!co_await isEnabled())
        co_return false;
    co_return false;
}
