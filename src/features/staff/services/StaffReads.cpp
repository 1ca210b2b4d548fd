/*
 * Ties the page's one directory read to the repository: readStaff() gives the read state a request
 * that passes its token on to fetchStaff.
 */
#include "features/staff/services/StaffReads.h"

#include "features/staff/data/repositories/StaffRemoteRepository.h"

StaffReads::StaffReads(StaffRemoteRepository* staff, QObject* parent)
    : PageReads(parent)
    , m_repository(staff)
    , m_staff(addRead<Staff>()) {}

QCoro::Task<bool> StaffReads::readStaff() {
    return m_staff->read(from(m_repository, QStringLiteral("The staff directory"),
                              [](StaffRemoteRepository& repository, ReadToken read) {
                                  // Moved on, as nothing here needs the token afterwards.
                                  return repository.fetchStaff(std::move(read));
                              }));
}
