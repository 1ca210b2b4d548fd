/*
 * Reads the class change requests from the academics repository into a read state obtained from
 * PageReads, and returns the bool of that read to the awaiting caller.
 */
#include "features/platform/services/ChangeRequestReads.h"

#include "features/academics/data/repositories/AcademicsRepository.h"

// The base is built before the members, so addRead can already be called here.
ChangeRequestReads::ChangeRequestReads(AcademicsRepository* academics, QObject* parent)
    : PageReads(parent)
    , m_academics(academics)
    , m_requests(addRead<QList<ClassChangeRequestModel>>()) {}

QCoro::Task<bool> ChangeRequestReads::readRequests() {
    QCoro::Task<bool> reading =
        m_requests->read(from(m_academics, QStringLiteral("The academic records service"),
                              [](AcademicsRepository& academics, ReadToken read) {
                                  return academics.fetchChangeRequestsOrThrow(std::move(read));
                              }));
    co_return co_await std::move(reading);
}
