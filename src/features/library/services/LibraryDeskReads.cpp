#include "features/library/services/LibraryDeskReads.h"

#include "features/library/data/repositories/LibraryRemoteRepository.h"
#include "features/library/services/LibraryReadWords.h"

#include <QHash>

namespace {

QCoro::Task<LibraryDeskReads::Loans> fetchLoans(LibraryRemoteRepository* library, QString search,
                                                bool overdueOnly, ReadToken read) {
    auto getActiveIssuesTask = library->getActiveIssues(search, overdueOnly, std::move(read));
    QList<BookIssue> loans = co_await std::move(getActiveIssuesTask);
    co_return LibraryDeskReads::Loans{std::move(loans), overdueOnly};
}

} // namespace

LibraryDeskReads::LibraryDeskReads(LibraryRemoteRepository* library, QObject* parent)
    : PageReads(parent)
    , m_library(library)
    , m_metrics(addRead<LibraryDashboardMetrics>())
    , m_loans(addRead<Loans>())
    , m_copies(addRead<QList<BookCopy>>())
    , m_fines(addRead<QList<LibraryFine>>()) {}

QCoro::Task<bool> LibraryDeskReads::readMetrics() {
    QCoro::Task<bool> reading = m_metrics->read(from(m_library, kLibraryService,
                                                     [](LibraryRemoteRepository& library, ReadToken read) {
                                                         return library.getDashboardMetrics(std::move(read));
                                                     }),
                                                libraryFailureReason);
    co_return co_await std::move(reading);
}

QCoro::Task<bool> LibraryDeskReads::readLoans() {
    QCoro::Task<bool> reading =
        m_loans->read(from(m_library, kLibraryService,
                           [search = m_loanSearch, overdueOnly = m_showOverdueOnly](
                               LibraryRemoteRepository& library, ReadToken read) {
                               return fetchLoans(&library, search, overdueOnly, std::move(read));
                           }),
                      libraryFailureReason);
    co_return co_await std::move(reading);
}

QCoro::Task<bool> LibraryDeskReads::readCatalog() {
    QCoro::Task<bool> reading =
        m_copies->read(from(m_library, kLibraryService,
                            [search = m_catalogSearch](LibraryRemoteRepository& library, ReadToken read) {
                                return library.searchCopies(search, std::move(read));
                            }),
                       libraryFailureReason);
    co_return co_await std::move(reading);
}

QCoro::Task<bool> LibraryDeskReads::readFines() {
    QCoro::Task<bool> reading = m_fines->read(from(m_library, kLibraryService,
                                                   [](LibraryRemoteRepository& library, ReadToken read) {
                                                       return library.getFines(std::move(read));
                                                   }),
                                              libraryFailureReason);
    co_return co_await std::move(reading);
}

void LibraryDeskReads::readAll() {
    readMetrics();
    readLoans();
    readCatalog();
    readFines();
}

void LibraryDeskReads::retryFigures() {
    readMetrics();
    if (m_loans->failure())
        readLoans();
    if (m_copies->failure())
        readCatalog();
    if (m_fines->failure())
        readFines();
}

QList<LibraryFine> LibraryDeskReads::namedFines() const {
    QList<LibraryFine> fines = m_fines->valueOrEmpty();
    QHash<QString, QString> names;
    for (const BookIssue& loan : m_loans->valueOrEmpty().loans) {
        if (!loan.memberNumber.isEmpty() && !loan.memberName.isEmpty())
            names.insert(loan.memberNumber, loan.memberName);
    }
    for (LibraryFine& fine : fines) {
        if (fine.memberName.isEmpty())
            fine.memberName = names.value(fine.memberNumber);
    }
    return fines;
}
