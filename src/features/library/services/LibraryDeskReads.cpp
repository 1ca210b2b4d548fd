#include "features/library/services/LibraryDeskReads.h"

#include "features/library/data/repositories/LibraryRemoteRepository.h"
#include "features/library/services/LibraryReadWords.h"

namespace {

QCoro::Task<LibraryDeskReads::Loans> fetchLoans(LibraryRemoteRepository* library, QString search,
                                                bool overdueOnly) {
    auto getActiveIssuesTask = library->getActiveIssues(search, overdueOnly);
    QList<BookIssue> loans = co_await std::move(getActiveIssuesTask);
    co_return LibraryDeskReads::Loans{std::move(loans), overdueOnly};
}

} // namespace

LibraryDeskReads::LibraryDeskReads(Repository repository, QObject* parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_metrics(new ReadState<LibraryDashboardMetrics>(this))
    , m_loans(new ReadState<Loans>(this))
    , m_copies(new ReadState<QList<BookCopy>>(this))
    , m_fines(new ReadState<QList<LibraryFine>>(this)) {}

QCoro::Task<bool> LibraryDeskReads::readMetrics() {
    LibraryRemoteRepository* library = m_repository();
    if (!library)
        co_return false;
    QCoro::Task<bool> reading =
        m_metrics->read([library] { return library->getDashboardMetrics(); }, libraryFailureReason);
    co_return co_await std::move(reading);
}

QCoro::Task<bool> LibraryDeskReads::readLoans() {
    LibraryRemoteRepository* library = m_repository();
    if (!library)
        co_return false;
    QCoro::Task<bool> reading =
        m_loans->read([library, search = m_loanSearch,
                       overdueOnly = m_showOverdueOnly] { return fetchLoans(library, search, overdueOnly); },
                      libraryFailureReason);
    co_return co_await std::move(reading);
}

QCoro::Task<bool> LibraryDeskReads::readCatalog() {
    LibraryRemoteRepository* library = m_repository();
    if (!library)
        co_return false;
    QCoro::Task<bool> reading = m_copies->read(
        [library, search = m_catalogSearch] { return library->searchCopies(search); }, libraryFailureReason);
    co_return co_await std::move(reading);
}

QCoro::Task<bool> LibraryDeskReads::readFines() {
    LibraryRemoteRepository* library = m_repository();
    if (!library)
        co_return false;
    QCoro::Task<bool> reading =
        m_fines->read([library] { return library->getFines(); }, libraryFailureReason);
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
