#pragma once

#include "features/auth/domain/AuthState.h"

#include <QObject>
#include <optional>

// Tells a page when the session moves to another school: an authenticated state whose tenant id
// differs from the one the page last saw (or the first one, when the page started signed out).
// A campus switch keeps the tenant id and says nothing. Without a registered AuthBloc it never
// fires.
class TenantChangeWatcher final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TenantChangeWatcher)

public:
    explicit TenantChangeWatcher(QObject* parent);

signals:
    // `hadTenant`: another school's data may be on show and must go.
    void tenantChanged(bool hadTenant);
    // Every state, for pages that follow more than the school.
    void stateChanged(const AuthState& state);

private:
    void onState(const AuthState& state);

    std::optional<QString> m_currentTenantId;
};
