#pragma once

#include "core/network/PageReads.h"
#include "core/network/ReadState.h"
#include "features/library/data/models/BookCopy.h"
#include "features/library/data/models/BookIssue.h"
#include "features/library/data/models/LibraryMember.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

class LibraryRemoteRepository;

// What the issue and return desks look up on the server, each in its own read state: the scanned
// copy and member to lend to, the open loan of a copy brought back, and whether a loan whose return
// is in doubt is still open. A lookup that finds nothing lands as none; only the newest answer of
// each lands, and a failure is told as the desk words it (libraryFailureReason). Without a library
// repository every lookup fails as this computer's failure.
class LoanDeskReads final : public PageReads {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoanDeskReads)
public:
    explicit LoanDeskReads(LibraryRemoteRepository* library, QObject* parent = nullptr);

    const ReadState<std::optional<BookCopy>>* copyLookup() const { return m_copy; }
    const ReadState<std::optional<LibraryMember>>* memberLookup() const { return m_member; }
    const ReadState<std::optional<BookIssue>>* loanLookup() const { return m_loan; }
    // True while the loan last checked is still among the open loans.
    const ReadState<bool>* openCheck() const { return m_stillOpen; }

    // Each reads once; true when its answer landed.
    // The copy whose accession number or barcode is `code`.
    QCoro::Task<bool> lookupCopy(QString code);
    // The member whose number is `code`.
    QCoro::Task<bool> lookupMember(QString code);
    // The open loan of the copy scanned or typed for return: among the open loans the server finds
    // for the code, the one whose accession number is the code (any letter case) or whose copy id is
    // the code exactly; failing that, the code is resolved as a barcode to its copy and that copy's
    // loan taken (only when the server found open loans for the code at all).
    QCoro::Task<bool> lookupLoan(QString code);
    // A loan picked from the loans list's good read lands as the loan lookup's answer.
    void takeLoan(const BookIssue& loan);
    // Whether `loan` is still open, looked for among the open loans by its accession number (its
    // issue number when it has none).
    QCoro::Task<bool> checkStillOpen(BookIssue loan);
    // The copy and the member of a loan are no longer looked up (issued, or another school).
    void forgetIssueLookups();
    // The loan to return is no longer looked up (returned, or another school).
    void forgetLoanLookup();

private:
    LibraryRemoteRepository* m_library;
    ReadState<std::optional<BookCopy>>* m_copy;
    ReadState<std::optional<LibraryMember>>* m_member;
    ReadState<std::optional<BookIssue>>* m_loan;
    ReadState<bool>* m_stillOpen;
};
