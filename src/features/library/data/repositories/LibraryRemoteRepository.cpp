#include "features/library/data/repositories/LibraryRemoteRepository.h"

#include "core/network/AnswerReading.h"
#include "core/network/ApiPath.h"
#include "core/network/DioClient.h"
#include "core/network/ListAnswer.h"
#include "core/network/SummaryAnswer.h"
#include "core/network/WriteOutcome.h"
#include "core/utils/JsonReader.h"

#include <utility>

namespace {
using Json = nlohmann::ordered_json;

// A list answer whose every element is a record. Any other answer fails the read: taken as no rows,
// or as the rows left after dropping what could not be read, it would show the desk loans or fines
// the server never listed (none lent, nothing owed).
template <typename Model> QList<Model> extractList(const Json& body) {
    return modelsOfList<Model>(listanswer::records(body));
}

// The loans of a list answer read in place on the parsed answer, by the same rule as extractList:
// a desk of ten thousand loans would otherwise build and free a whole nlohmann tree at each read.
QList<BookIssue> loansOfAnswer(simdjson::dom::element body) {
    const simdjson::dom::array rows = listanswer::records(body);
    QList<BookIssue> loans;
    loans.reserve(qsizetype(rows.size()));
    for (const simdjson::dom::element element : rows) {
        if (!element.is_object())
            throw JsonFormatError("every element of the list must be an object");
        loans.append(BookIssue::fromWire(element));
    }
    return loans;
}

} // namespace

LibraryRemoteRepository::LibraryRemoteRepository(DioClient& client)
    : m_client(client) {}

QCoro::Task<LibraryDashboardMetrics> LibraryRemoteRepository::getDashboardMetrics(ReadToken read) {
    auto getTask = m_client.get(read, QStringLiteral("/library/reports/dashboard/"));
    const ApiResponse response = co_await std::move(getTask);
    const Json body = response.json();
    // Anything but the figures' object is no figures at all, not figures of zero or unknown.
    summaryanswer::requireFields(body,
                                 {"total_copies", "available_copies", "issued_copies", "overdue_issues",
                                  "active_members", "outstanding_fines"},
                                 "the library's figures");
    co_return LibraryDashboardMetrics::fromJson(body);
}

QCoro::Task<QList<BookCopy>> LibraryRemoteRepository::searchCopies(QString text, ReadToken read) {
    QueryParams query{{QStringLiteral("search"), text.trimmed()}};
    auto getTask = m_client.get(read, QStringLiteral("/library/copies/"), std::move(query));
    const ApiResponse response = co_await std::move(getTask);
    QCoro::Task<QList<BookCopy>> reading = readJsonAnswerOffUiThread(response, extractList<BookCopy>);
    co_return co_await std::move(reading);
}

QCoro::Task<QList<LibraryMember>> LibraryRemoteRepository::searchMembers(QString text, ReadToken read) {
    QueryParams query{{QStringLiteral("search"), text.trimmed()}};
    auto getTask = m_client.get(read, QStringLiteral("/library/members/"), std::move(query));
    const ApiResponse response = co_await std::move(getTask);
    QCoro::Task<QList<LibraryMember>> reading =
        readJsonAnswerOffUiThread(response, extractList<LibraryMember>);
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<BookCopy>> LibraryRemoteRepository::getCopyByBarcode(QString text, ReadToken read) {
    const QString code = text.trimmed();
    if (code.isEmpty())
        co_return std::nullopt;
    const QString wanted = code.toUpper();
    QueryParams query{{QStringLiteral("search"), code}};
    auto getTask = m_client.get(read, QStringLiteral("/library/copies/"), std::move(query));
    const ApiResponse response = co_await std::move(getTask);
    // A scan waits on this answer of a copy or a few: it is read where it lands, as a hop to a worker
    // thread and back costs the scan more than the reading does.
    const QList<BookCopy> copies = extractList<BookCopy>(response.json());
    for (const BookCopy& copy : copies) {
        if (copy.barcode.toUpper() == wanted || copy.accessionNumber.toUpper() == wanted)
            co_return copy;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<LibraryMember>> LibraryRemoteRepository::getMemberByNumber(QString text,
                                                                                     ReadToken read) {
    const QString number = text.trimmed();
    if (number.isEmpty())
        co_return std::nullopt;
    const QString wanted = number.toUpper();
    auto searchMembersTask = searchMembers(number, std::move(read));
    const QList<LibraryMember> members = co_await std::move(searchMembersTask);
    for (const LibraryMember& member : members) {
        if (member.memberNumber.toUpper() == wanted)
            co_return member;
    }
    co_return std::nullopt;
}

QCoro::Task<QList<BookIssue>> LibraryRemoteRepository::getActiveIssues(QString text, bool overdueOnly,
                                                                       ReadToken read) {
    QueryParams query;
    if (!overdueOnly)
        query.append({QStringLiteral("status"), QStringLiteral("ISSUED")});
    const QString search = text.trimmed();
    if (!search.isEmpty())
        query.append({QStringLiteral("search"), search});
    const QString path =
        overdueOnly ? QStringLiteral("/library/issues/overdue/") : QStringLiteral("/library/issues/");
    auto getTask = m_client.get(read, path, std::move(query));
    const ApiResponse response = co_await std::move(getTask);
    QCoro::Task<QList<BookIssue>> reading = readAnswerOffUiThread(response, loansOfAnswer);
    co_return co_await std::move(reading);
}

QCoro::Task<QList<LibraryFine>> LibraryRemoteRepository::getFines(ReadToken read) {
    auto getTask = m_client.get(read, QStringLiteral("/library/fines/"));
    const ApiResponse response = co_await std::move(getTask);
    QCoro::Task<QList<LibraryFine>> reading = readJsonAnswerOffUiThread(response, extractList<LibraryFine>);
    co_return co_await std::move(reading);
}

QCoro::Task<BookIssue> LibraryRemoteRepository::issueBook(QString copyId, QString memberId, QDateTime dueDate,
                                                          QString notes, QString idempotencyKey,
                                                          std::optional<QString> school) {
    Json body;
    body["book_copy_id"] = copyId.toStdString();
    body["member_id"] = memberId.toStdString();
    body["notes"] = notes.toStdString();
    // The day the librarian chose is a local day, whatever zone the moment was handed over in.
    body["due_date"] = dueDate.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    RequestOptions post = schoolWrite(QStringLiteral("POST"), QStringLiteral("/library/issues/"),
                                      std::move(body), idempotencyKey, std::move(school));
    auto postTask = m_client.request(std::move(post));
    const ApiResponse response = co_await std::move(postTask);
    co_return BookIssue::fromJson(
        recordOfWriteAnswer(response, [](const Json& record) { return hasText(record, "issue_number"); }));
}

QCoro::Task<> LibraryRemoteRepository::returnBook(QString issueId, QString condition, QString remarks,
                                                  QString idempotencyKey, std::optional<QString> school) {
    QString path =
        apiPath({QStringLiteral("library"), QStringLiteral("issues"), issueId, QStringLiteral("return")});
    Json body;
    body["remarks"] = remarks.toStdString();
    if (!condition.isEmpty())
        body["condition_on_return"] = condition.toStdString();
    RequestOptions post = schoolWrite(QStringLiteral("POST"), std::move(path), std::move(body),
                                      idempotencyKey, std::move(school));
    auto postTask = m_client.request(std::move(post));
    const ApiResponse response = co_await std::move(postTask);
    // The desk shows nothing of a return's answer, but one it cannot read may not be what it asked for.
    if (!response.body.trimmed().isEmpty() && ApiResponse::parseWireJson(response.body).is_discarded())
        throw UnusableWriteAnswer();
}

QCoro::Task<LibraryFine> LibraryRemoteRepository::payFine(QString fineId, Money amount, QString paymentMethod,
                                                          QString reference, QString idempotencyKey) {
    QString path =
        apiPath({QStringLiteral("library"), QStringLiteral("fines"), fineId, QStringLiteral("pay")});
    Json body;
    body["amount"] = amount.toAmountString().toStdString();
    body["payment_method"] = paymentMethod.toStdString();
    body["reference_number"] = reference.toStdString();
    body["notes"] = "";
    HttpHeaders headers = idempotencyKeyHeader(idempotencyKey);
    auto postTask = m_client.post(std::move(path), std::move(body), {}, std::move(headers));
    const ApiResponse response = co_await std::move(postTask);
    co_return LibraryFine::fromJson(recordOfWriteAnswer(response));
}

QCoro::Task<LibraryFine> LibraryRemoteRepository::waiveFine(QString fineId, Money amount, QString reason,
                                                            QString idempotencyKey) {
    QString path =
        apiPath({QStringLiteral("library"), QStringLiteral("fines"), fineId, QStringLiteral("waive")});
    Json body;
    body["waived_amount"] = amount.toAmountString().toStdString();
    body["reason"] = reason.toStdString();
    HttpHeaders headers = idempotencyKeyHeader(idempotencyKey);
    auto postTask = m_client.post(std::move(path), std::move(body), {}, std::move(headers));
    const ApiResponse response = co_await std::move(postTask);
    co_return LibraryFine::fromJson(recordOfWriteAnswer(response));
}
