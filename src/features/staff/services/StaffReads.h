#pragma once

#include "core/network/PageReads.h"
#include "features/staff/data/models/StaffMember.h"

#include <QCoro/QCoroTask>
#include <QList>

class StaffRemoteRepository;

// What the staff page reads of the server, without widgets: the school's whole staff directory,
// which the page filters as the user types. Only the newest answer lands; a failed read keeps the
// rows of the last good one, no longer current.
class StaffReads final : public PageReads {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StaffReads)

public:
    using Staff = QList<StaffMember>;

    explicit StaffReads(StaffRemoteRepository* staff, QObject* parent = nullptr);

    const ReadState<Staff>* staff() const { return m_staff; }

    // Reads the directory once more; true when its answer landed.
    QCoro::Task<bool> readStaff();

private:
    StaffRemoteRepository* m_repository;
    ReadState<Staff>* m_staff;
};
