#pragma once

#include "features/branches/data/models/CampusBranchModel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// Reads the active campuses of a school. The backend has served them under three paths over time,
// so each is asked in turn until one yields an active branch.
class BranchRemoteRepository final {
public:
    explicit BranchRemoteRepository(DioClient& client);

    // The active branches of the first path that has any, in the backend's order; an empty list when
    // none has. Never throws. A non-empty `schoolId` is sent as the school and tenant headers, so it
    // wins over the signed-in tenant.
    QCoro::Task<QList<CampusBranchModel>> getBranches(std::optional<QString> schoolId = std::nullopt);

    static const QStringList& sourcePaths();

private:
    QCoro::Task<QList<CampusBranchModel>> activeBranchesAt(QString path, std::optional<QString> schoolId);

    DioClient& m_client;
};
