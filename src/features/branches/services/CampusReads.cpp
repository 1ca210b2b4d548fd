#include "features/branches/services/CampusReads.h"

#include "features/branches/data/repositories/BranchRemoteRepository.h"

namespace {
const QString kBranchesService = QStringLiteral("The campus service");

QCoro::Task<QList<CampusBranchModel>> campusesOf(BranchRemoteRepository& branches,
                                                 std::optional<QString> schoolId, ReadToken read) {
    QCoro::Task<QList<CampusBranchModel>> reading =
        branches.getBranches(std::move(schoolId), std::move(read));
    co_return co_await std::move(reading);
}
} // namespace

CampusReads::CampusReads(BranchRemoteRepository* branches, QObject* parent)
    : PageReads(parent)
    , m_branches(branches)
    , m_campuses(addRead<QList<CampusBranchModel>>()) {}

QCoro::Task<bool> CampusReads::readCampuses(std::optional<QString> schoolId) {
    // Named before it is awaited: GCC 12 destroys a capturing lambda built inside the co_await
    // expression twice, and with it the school id it holds.
    QCoro::Task<bool> reading = m_campuses->read(
        from(m_branches, kBranchesService, [schoolId](BranchRemoteRepository& branches, ReadToken read) {
            return campusesOf(branches, schoolId, std::move(read));
        }));
    co_return co_await std::move(reading);
}

void CampusReads::forgetCampuses() {
    m_campuses->forget();
}
