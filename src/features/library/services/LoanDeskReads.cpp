#include "features/library/services/LoanDeskReads.h"

#include "features/library/data/repositories/LibraryRemoteRepository.h"
#include "features/library/services/LibraryReadWords.h"

#include <algorithm>

namespace {

std::optional<BookIssue> loanOfCode(const QList<BookIssue>& loans, const QString& code) {
    const QString upper = code.toUpper();
    for (const BookIssue& loan : loans) {
        if (loan.accessionNumber.toUpper() == upper || loan.bookCopy == code)
            return loan;
    }
    return std::nullopt;
}

std::optional<BookIssue> loanOfCopy(const QList<BookIssue>& loans, const QString& copyId) {
    for (const BookIssue& loan : loans) {
        if (loan.bookCopy == copyId)
            return loan;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<BookIssue>> fetchOpenLoan(LibraryRemoteRepository* library, QString code,
                                                    ReadToken read) {
    const QString trimmed = code.trimmed();
    auto getActiveIssuesTask = library->getActiveIssues(trimmed, false, read);
    const QList<BookIssue> loans = co_await std::move(getActiveIssuesTask);
    if (std::optional<BookIssue> match = loanOfCode(loans, trimmed))
        co_return match;
    // A barcode is known only to the copy: resolve it there and take that copy's loan.
    if (loans.isEmpty())
        co_return std::nullopt;
    read.check();
    auto getCopyByBarcodeTask = library->getCopyByBarcode(trimmed, read);
    const std::optional<BookCopy> copy = co_await std::move(getCopyByBarcodeTask);
    co_return copy ? loanOfCopy(loans, copy->id) : std::nullopt;
}

QCoro::Task<bool> fetchStillOpen(LibraryRemoteRepository* library, BookIssue loan, ReadToken read) {
    const QString code = loan.accessionNumber.isEmpty() ? loan.issueNumber : loan.accessionNumber;
    auto getActiveIssuesTask = library->getActiveIssues(code, false, std::move(read));
    const QList<BookIssue> open = co_await std::move(getActiveIssuesTask);
    co_return std::any_of(open.cbegin(), open.cend(),
                          [&loan](const BookIssue& listed) { return listed.id == loan.id; });
}

} // namespace

LoanDeskReads::LoanDeskReads(LibraryRemoteRepository* library, QObject* parent)
    : PageReads(parent)
    , m_library(library)
    , m_copy(addRead<std::optional<BookCopy>>())
    , m_member(addRead<std::optional<LibraryMember>>())
    , m_loan(addRead<std::optional<BookIssue>>())
    , m_stillOpen(addRead<bool>()) {}

QCoro::Task<bool> LoanDeskReads::lookupCopy(QString code) {
    QCoro::Task<bool> reading = m_copy->read(from(m_library, kLibraryService,
                                                  [code](LibraryRemoteRepository& library, ReadToken read) {
                                                      return library.getCopyByBarcode(code, std::move(read));
                                                  }),
                                             libraryFailureReason);
    co_return co_await std::move(reading);
}

QCoro::Task<bool> LoanDeskReads::lookupMember(QString code) {
    QCoro::Task<bool> reading =
        m_member->read(from(m_library, kLibraryService,
                            [code](LibraryRemoteRepository& library, ReadToken read) {
                                return library.getMemberByNumber(code, std::move(read));
                            }),
                       libraryFailureReason);
    co_return co_await std::move(reading);
}

QCoro::Task<bool> LoanDeskReads::lookupLoan(QString code) {
    QCoro::Task<bool> reading = m_loan->read(from(m_library, kLibraryService,
                                                  [code](LibraryRemoteRepository& library, ReadToken read) {
                                                      return fetchOpenLoan(&library, code, std::move(read));
                                                  }),
                                             libraryFailureReason);
    co_return co_await std::move(reading);
}

void LoanDeskReads::takeLoan(const BookIssue& loan) {
    const qint64 ticket = m_loan->begin();
    m_loan->succeed(ticket, loan);
}

void LoanDeskReads::forgetIssueLookups() {
    m_copy->forget();
    m_member->forget();
}

void LoanDeskReads::forgetLoanLookup() {
    m_loan->forget();
}

QCoro::Task<bool> LoanDeskReads::checkStillOpen(BookIssue loan) {
    QCoro::Task<bool> reading =
        m_stillOpen->read(from(m_library, kLibraryService,
                               [loan](LibraryRemoteRepository& library, ReadToken read) {
                                   return fetchStillOpen(&library, loan, std::move(read));
                               }),
                          libraryFailureReason);
    co_return co_await std::move(reading);
}
