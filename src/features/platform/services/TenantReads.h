#pragma once

#include "core/network/PageReads.h"
#include "features/platform/data/models/PlatformTenantItem.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class PlatformTenantRepository;

// The service's tenant schools as the shell's switchers and the tenants directory read them, held in
// one read state. Without the tenant repository a read fails as this computer's failure, so a missing
// service never reads as a service without schools.
class TenantReads final : public PageReads {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TenantReads)

public:
    explicit TenantReads(PlatformTenantRepository* tenants, QObject* parent = nullptr);

    const ReadState<QList<PlatformTenantItem>>* tenants() const { return m_tenants; }

    // Reads the schools the server finds for `query` (all of them without one); true when the answer
    // landed.
    QCoro::Task<bool> readTenants(QString query = {});
    // Schools a caller's own good read listed land as this read's answer.
    void takeTenants(QList<PlatformTenantItem> tenants);

private:
    PlatformTenantRepository* m_repository;
    ReadState<QList<PlatformTenantItem>>* m_tenants;
};
