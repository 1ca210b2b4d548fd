/*
 * Matches a scanned or typed code to a loan in two passes: first against the loans the server
 * returned for that code, then, if none of them carries it, through a second request that turns
 * the code into a copy id.
 */
#include "features/library/services/OpenLoanLookup.h"

#include "features/library/data/repositories/LibraryRemoteRepository.h"

namespace {

std::optional<BookIssue> loanOfCode(const QList<BookIssue>& loans, const QString& code) {
    const QString upper = code.toUpper();
    for (const BookIssue& loan : loans) {
        // Only the accession number ignores letter case: "acc-7" finds "ACC-7", but a copy id "c1"
        // is not found by "C1".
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

} // namespace

QCoro::Task<std::optional<BookIssue>> findOpenLoan(LibraryRemoteRepository* library, QString code) {
    const QString trimmed = code.trimmed();
    auto getActiveIssuesTask = library->getActiveIssues(trimmed);
    const QList<BookIssue> loans = co_await std::move(getActiveIssuesTask);
    if (std::optional<BookIssue> match = loanOfCode(loans, trimmed))
        co_return match;
    // A barcode is known only to the copy: resolve it there and take that copy's loan.
    if (loans.isEmpty())
        co_return std::nullopt;
    // The copy's id is then looked up in the loans already fetched, without asking for loans
    // again.
    auto getCopyByBarcodeTask = library->getCopyByBarcode(trimmed);
    const std::optional<BookCopy> copy = co_await std::move(getCopyByBarcodeTask);
    co_return copy ? loanOfCopy(loans, copy->id) : std::nullopt;
}
