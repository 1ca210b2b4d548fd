#pragma once

#include <QCoro/QCoroTask>

class SecureStorageService;

// Biometric unlock of a restored session. This platform offers none, so it is never enabled and
// never verifies anyone.
class BiometricAuthService final {
public:
    explicit BiometricAuthService(SecureStorageService& storage);

    QCoro::Task<bool> isEnabled();
    QCoro::Task<bool> authenticate();

private:
    SecureStorageService& m_storage;
};
