/*
 * Sends the fee requests through DioClient and turns the answers into models. Each read awaits the
 * response, then hands it to readAnswerOffUiThread with a reader function: modelsOfAnswer for
 * lists, invoiceOfAnswer for one invoice, reportOfAnswer for reports. A reader that throws fails
 * that read. The two writes differ: recordPayment checks the returned record before building its
 * model, and voidPayment turns a bad id or a client error into PaymentVoidError.
 */
#include "features/fees/data/repositories/FeeRemoteRepository.h"

#include "core/network/AnswerReading.h"
#include "core/network/DioClient.h"
#include "core/network/DioException.h"
#include "core/network/FailureMessage.h"
#include "core/network/ListAnswer.h"
#include "core/network/SummaryAnswer.h"
#include "core/network/WriteOutcome.h"
#include "core/utils/ChunkedMap.h"
#include "core/utils/JsonReader.h"
#include "core/utils/JsonText.h"

#include <vector>

namespace {

// Only fixed paths are constants; a path that holds an id is built with apiPath, which refuses an
// id that is no single segment.
const QString kInvoicesPath = QStringLiteral("/fees/invoices/");
const QString kPaymentsPath = QStringLiteral("/fees/payments/");
const QString kReceivablesPath = QStringLiteral("/finance/reports/receivables/");
const QString kSummaryPath = QStringLiteral("/finance/reports/summary/");
const QString kCollectionsPath = QStringLiteral("/finance/reports/fee-collections/");

// A search of "  Sara " is sent as "Sara", and one of blanks only is left out. The filter code is
// compared exactly, so "ALL" means no filter while "all" would be sent as one.
QueryParams listQuery(const QString& search, const QString& filterName, const QString& filterCode) {
    QueryParams query;
    const QString trimmed = search.trimmed();
    if (!trimmed.isEmpty())
        query.append({QStringLiteral("search"), trimmed});
    if (!filterCode.isEmpty() && filterCode != QLatin1String("ALL"))
        query.append({filterName, filterCode});
    return query;
}

// Every element must be an object; one that is not fails the whole read. All records of one
// answer share the moment of reading for their absent dates. A model that reads a parsed answer in
// place does so on several threads at once; for the others each record's JSON lives only while its
// model is made.
template <typename Model> QList<Model> modelsOfAnswer(simdjson::dom::element body) {
    QList<Model> models;
    const simdjson::dom::array list = listanswer::records(body);
    const QDateTime now = QDateTime::currentDateTime();
    // A simdjson array can only be walked from its start, so its elements are collected here to
    // give the chunks direct access by index. The elements are views into the parsed answer, which
    // must outlive them.
    std::vector<simdjson::dom::element> records;
    records.reserve(list.size());
    for (const simdjson::dom::element element : list) {
        if (!element.is_object())
            throw JsonFormatError("every element of the list must be an object");
        records.push_back(element);
    }
    // Chosen at compile time: FeeInvoiceModel has a fromWire that takes an element and a time, so
    // it is read in chunks; FeePaymentModel has none and takes the loop below. The object check
    // above is finished before any chunk starts.
    if constexpr (requires { Model::fromWire(records.front(), now); }) {
        return mapInChunks(qsizetype(records.size()),
                           [&records, &now](qsizetype at) { return Model::fromWire(records[at], now); });
    } else {
        models.reserve(qsizetype(records.size()));
        for (const simdjson::dom::element element : records)
            models.append(Model::fromJson(WireDocument::toJson(element), now));
        return models;
    }
}

// The fields of which a report answer carries at least one.
template <typename Model> const summaryanswer::Fields kFeeReportFields = {};
// A new report model needs its own specialization, placed before reportOfAnswer is first used with
// it; otherwise the empty list above applies.
template <>
const summaryanswer::Fields kFeeReportFields<OutstandingReceivablesModel> = {
    "total_outstanding", "total_overdue", "total_invoices_count", "invoices"};
template <>
const summaryanswer::Fields kFeeReportFields<FinancialSummaryModel> = {
    "total_fee_collection",   "total_other_income", "total_expenses",
    "total_payroll_expenses", "total_refunds",      "total_outstanding_receivables",
    "total_inflow",           "total_outflow",      "net_cash_flow"};
// Names more than the model keeps, so an answer carrying just the totals still counts as a
// collections report.
template <>
const summaryanswer::Fields kFeeReportFields<FeeCollectionReportModel> = {
    "total_collected", "total_count", "method_breakdown", "daily_breakdown", "payments"};

template <typename Model> Model reportOfAnswer(simdjson::dom::element body) {
    // Must come before the model is made: missing figures read as zero, so an answer of {} would
    // otherwise show as a real report with nothing in it.
    summaryanswer::requireFields(body, kFeeReportFields<Model>, "a fee report");
    return Model::fromJson(WireDocument::toJson(body));
}

FeeInvoiceModel invoiceOfAnswer(simdjson::dom::element body) {
    if (!body.is_object())
        throw JsonFormatError("an invoice answer must be an object");
    return FeeInvoiceModel::fromWire(body, QDateTime::currentDateTime());
}

// Prefers the server's own "detail" text. With no response, a body that is not JSON, or no such
// text, it falls back to the client's message. The catch keeps a parse error from replacing the
// void failure being reported.
QString voidFailureMessage(const DioException& error) {
    if (error.response()) {
        try {
            const nlohmann::ordered_json body = error.response()->json();
            if (const std::optional<QString> detail = jsontext::text(body, "detail"))
                return *detail;
        } catch (const std::exception&) {
            // An answer that is not JSON has no detail to show.
        }
    }
    return failureMessage(error);
}

} // namespace

FeeRemoteRepository::FeeRemoteRepository(DioClient& client)
    : m_client(client) {}

QCoro::Task<QList<FeeInvoiceModel>> FeeRemoteRepository::getInvoices(QString search, QString statusCode,
                                                                     ReadToken read) {
    QueryParams query = listQuery(search, QStringLiteral("status"), statusCode);
    auto getTask = m_client.get(read, kInvoicesPath, std::move(query));
    ApiResponse response = co_await std::move(getTask);
    QCoro::Task<QList<FeeInvoiceModel>> reading = invoicesOfAnswer(std::move(response));
    co_return co_await std::move(reading);
}

// Static and without a request, so a list answer already in hand is read by the same rules as one
// fetched by getInvoices.
QCoro::Task<QList<FeeInvoiceModel>> FeeRemoteRepository::invoicesOfAnswer(ApiResponse response) {
    return readAnswerOffUiThread(std::move(response), modelsOfAnswer<FeeInvoiceModel>);
}

// A bad id surfaces as apiPath's own exception, unlike in voidPayment, which wraps it.
QCoro::Task<FeeInvoiceModel> FeeRemoteRepository::getInvoice(QString invoiceId, ReadToken read) {
    // Throws before anything is sent when the id is no single path segment.
    QString path = apiPath({QStringLiteral("fees"), QStringLiteral("invoices"), invoiceId});
    auto getTask = m_client.get(read, std::move(path));
    ApiResponse response = co_await std::move(getTask);
    QCoro::Task<FeeInvoiceModel> reading = readAnswerOffUiThread(std::move(response), invoiceOfAnswer);
    co_return co_await std::move(reading);
}

// The filter comes first and the search second, the reverse of getInvoices. Both are QString, so
// swapped arguments would still compile.
QCoro::Task<QList<FeePaymentModel>> FeeRemoteRepository::getPayments(QString paymentMethodCode,
                                                                     QString search, ReadToken read) {
    QueryParams query = listQuery(search, QStringLiteral("payment_method"), paymentMethodCode);
    auto getTask = m_client.get(read, kPaymentsPath, std::move(query));
    ApiResponse response = co_await std::move(getTask);
    QCoro::Task<QList<FeePaymentModel>> reading =
        readAnswerOffUiThread(std::move(response), modelsOfAnswer<FeePaymentModel>);
    co_return co_await std::move(reading);
}

QCoro::Task<RecordedPayment> FeeRemoteRepository::recordPayment(CreatePaymentRequest request,
                                                                QString idempotencyKey,
                                                                std::optional<QString> school) {
    RequestOptions post = schoolWrite(QStringLiteral("POST"), kPaymentsPath, request.toJson(), idempotencyKey,
                                      std::move(school));
    auto postTask = m_client.request(std::move(post));
    const ApiResponse response = co_await std::move(postTask);
    // The check has to precede FeePaymentModel::fromJson, which accepts anything and would turn an
    // unreadable amount into zero. A record with a payment number and "1500.00" passes; one with
    // "0.00" or without a number does not.
    const nlohmann::ordered_json record = recordOfWriteAnswer(response, [](const nlohmann::ordered_json& r) {
        const std::optional<Money> amount =
            r.contains("amount") ? Money::fromJson(r["amount"]) : std::nullopt;
        return hasText(r, "payment_number") && amount && amount->isPositive();
    });
    // The response is still needed here to tell a replayed answer from a new payment, so it is not
    // moved away earlier.
    co_return RecordedPayment{FeePaymentModel::fromJson(record), isReplayedAnswer(response)};
}

QCoro::Task<> FeeRemoteRepository::voidPayment(QString paymentId) {
    // One path segment whatever the id holds; an id that is not one fails before anything is sent.
    QString path;
    try {
        path =
            apiPath({QStringLiteral("fees"), QStringLiteral("payments"), paymentId, QStringLiteral("void")});
    } catch (const std::invalid_argument&) {
        throw PaymentVoidError(QStringLiteral("Failed to void payment: the payment has no valid id."));
    }
    // Only client errors are reworded; any other exception passes through unchanged. The body of a
    // successful answer is not read.
    try {
        auto postTask = m_client.post(path);
        co_await std::move(postTask);
    } catch (const DioException& error) {
        throw PaymentVoidError(QStringLiteral("Failed to void payment: ") + voidFailureMessage(error));
    }
}

// Defined here and not in the header, which works because its only uses are the three report
// methods below.
template <typename Model>
QCoro::Task<Model> FeeRemoteRepository::getReport(QString path, QueryParams query, ReadToken read) {
    auto getTask = m_client.get(std::move(read), std::move(path), std::move(query));
    ApiResponse response = co_await std::move(getTask);
    QCoro::Task<Model> reading = readAnswerOffUiThread(std::move(response), reportOfAnswer<Model>);
    co_return co_await std::move(reading);
}

QCoro::Task<OutstandingReceivablesModel> FeeRemoteRepository::getReceivablesReport(ReadToken read) {
    return getReport<OutstandingReceivablesModel>(kReceivablesPath, {}, std::move(read));
}

// The preset is sent as given, even when empty, unlike the filters of the list reads.
QCoro::Task<FinancialSummaryModel> FeeRemoteRepository::getFinancialSummaryReport(QString preset,
                                                                                  ReadToken read) {
    return getReport<FinancialSummaryModel>(kSummaryPath, {{QStringLiteral("preset"), preset}},
                                            std::move(read));
}

// Takes the preset in the same way as the financial summary and differs only in its path and
// model.
QCoro::Task<FeeCollectionReportModel> FeeRemoteRepository::getFeeCollectionsReport(QString preset,
                                                                                   ReadToken read) {
    return getReport<FeeCollectionReportModel>(kCollectionsPath, {{QStringLiteral("preset"), preset}},
                                               std::move(read));
}
