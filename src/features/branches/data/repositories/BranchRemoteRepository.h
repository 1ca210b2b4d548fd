#pragma once

#include "core/network/ReadToken.h"
#include "features/branches/data/models/CampusBranchModel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class DioClient;

// Reads the active campuses of a school. The backend has served them under three paths over time,
// so each is asked in turn until one yields an active branch.
class BranchRemoteRepository final {
public:
    explicit BranchRemoteRepository(DioClient& client);

    // The active branches of the first path that has any, in the backend's order; an empty list when
    // paths answered with lists but none has an active branch. Throws when no path answered with a
    // list at all (server unreachable, errors everywhere), so a failed read never reads as "none". A
    // non-empty `schoolId` is sent as the school and tenant headers, so it wins over the signed-in tenant.
    QCoro::Task<QList<CampusBranchModel>> getBranches(std::optional<QString> schoolId = std::nullopt,
                                                      ReadToken read = {});

    static const QStringList& sourcePaths();

private:
    // None when the path did not answer 200 with a list.
    QCoro::Task<std::optional<QList<CampusBranchModel>>>
    activeBranchesAt(QString path, std::optional<QString> schoolId, ReadToken read);

    DioClient& m_client;
};
