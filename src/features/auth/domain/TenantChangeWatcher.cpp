/*
 * Forwards every state the AuthBloc publishes and reports separately when the tenant id moves.
 */
#include "features/auth/domain/TenantChangeWatcher.h"

#include "core/di/ServiceLocator.h"
#include "features/auth/domain/AuthBloc.h"

TenantChangeWatcher::TenantChangeWatcher(QObject* parent)
    : QObject(parent) {
    ServiceLocator& locator = ServiceLocator::instance();
    if (!locator.isRegistered<AuthBloc>())
        return;
    AuthBloc& bloc = locator.get<AuthBloc>();
    // Taking the current school first keeps its next repeated state from counting as a change.
    if (const AuthSession* session = bloc.session())
        m_currentTenantId = session->tenant.id;
    connect(&bloc, &AuthBloc::stateChanged, this, &TenantChangeWatcher::onState);
}

void TenantChangeWatcher::onState(const AuthState& state) {
    emit stateChanged(state);
    // Signing out leaves the stored id: A, out, A stays quiet, but B emits with true.
    const auto* authenticated = std::get_if<AuthAuthenticated>(&state);
    if (!authenticated || m_currentTenantId == authenticated->session.tenant.id)
        return;
    const bool hadTenant = m_currentTenantId.has_value();
    m_currentTenantId = authenticated->session.tenant.id;
    emit tenantChanged(hadTenant);
}
