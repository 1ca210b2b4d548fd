#pragma once

#include "core/network/ReadToken.h"
#include "features/library/data/models/BookCopy.h"
#include "features/library/data/models/BookIssue.h"
#include "features/library/data/models/LibraryDashboardMetrics.h"
#include "features/library/data/models/LibraryFine.h"
#include "features/library/data/models/LibraryMember.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// The library desk's endpoints. A read that does not reach the server, is refused, or answers with
// something other than what it reads (no list, an element that is no record, figures that are no
// object: JsonFormatError) throws: an empty list always means the server listed nothing, never that
// it was not asked or not understood. Writes throw; a
// success whose answer is not the record (an issue without its number, a fine without its id, a
// return whose answer is not JSON) raises UnusableWriteAnswer.
class LibraryRemoteRepository final {
public:
    explicit LibraryRemoteRepository(DioClient& client);
    LibraryRemoteRepository(const LibraryRemoteRepository&) = delete;
    LibraryRemoteRepository& operator=(const LibraryRemoteRepository&) = delete;

    QCoro::Task<LibraryDashboardMetrics> getDashboardMetrics(ReadToken read = {});
    QCoro::Task<QList<BookCopy>> searchCopies(QString text, ReadToken read = {});
    QCoro::Task<QList<LibraryMember>> searchMembers(QString text, ReadToken read = {});
    // The copy whose barcode or accession number equals the trimmed code (any letter case); none
    // when no copy matches exactly. A blank code sends nothing.
    QCoro::Task<std::optional<BookCopy>> getCopyByBarcode(QString text, ReadToken read = {});
    // The member whose number equals the trimmed text (any letter case), else none.
    QCoro::Task<std::optional<LibraryMember>> getMemberByNumber(QString text, ReadToken read = {});
    QCoro::Task<QList<BookIssue>> getActiveIssues(QString text, bool overdueOnly = false,
                                                  ReadToken read = {});
    QCoro::Task<QList<LibraryFine>> getFines(ReadToken read = {});

    // An empty idempotency key lets the client make a fresh one. A write given its school leaves
    // only while that school is signed in.
    QCoro::Task<BookIssue> issueBook(QString copyId, QString memberId, QDateTime dueDate, QString notes,
                                     QString idempotencyKey = {}, std::optional<QString> school = {});
    // An empty condition is left out of the body.
    QCoro::Task<> returnBook(QString issueId, QString condition, QString remarks, QString idempotencyKey = {},
                             std::optional<QString> school = {});
    QCoro::Task<LibraryFine> payFine(QString fineId, Money amount, QString paymentMethod, QString reference,
                                     QString idempotencyKey = {});
    QCoro::Task<LibraryFine> waiveFine(QString fineId, Money amount, QString reason,
                                       QString idempotencyKey = {});

private:
    DioClient& m_client;
};
