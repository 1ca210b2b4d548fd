#pragma once

#include "core/network/PageReads.h"
#include "features/branches/data/models/CampusBranchModel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class BranchRemoteRepository;

// The campuses the shell's switcher offers, without widgets: one read state of a school's active
// campuses. A newer read, or forgetting them at a school switch, drops an answer on its way, so an
// older school's campuses never land over the new school's. Without the branches repository the read
// fails as this computer's failure.
class CampusReads final : public PageReads {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CampusReads)

public:
    explicit CampusReads(BranchRemoteRepository* branches, QObject* parent = nullptr);

    const ReadState<QList<CampusBranchModel>>* campuses() const { return m_campuses; }

    // The active campuses of `schoolId` (of the signed-in school when none). An empty answer is that
    // school's too: it never leaves another school's campuses in place. True when its answer landed.
    QCoro::Task<bool> readCampuses(std::optional<QString> schoolId);
    // The campuses are no longer known (the school changed); an answer on its way is dropped.
    void forgetCampuses();

private:
    BranchRemoteRepository* m_branches;
    ReadState<QList<CampusBranchModel>>* m_campuses;
};
