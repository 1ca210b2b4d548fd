#include "features/fees/data/repositories/FeeRemoteRepository.h"

#include "core/network/DioClient.h"
#include "core/network/DioException.h"
#include "core/network/FailureMessage.h"
#include "core/network/WriteOutcome.h"
#include "core/utils/JsonReader.h"
#include "core/utils/JsonText.h"

namespace {

const QString kInvoicesPath = QStringLiteral("/fees/invoices/");
const QString kPaymentsPath = QStringLiteral("/fees/payments/");
const QString kReceivablesPath = QStringLiteral("/finance/reports/receivables/");
const QString kSummaryPath = QStringLiteral("/finance/reports/summary/");
const QString kCollectionsPath = QStringLiteral("/finance/reports/fee-collections/");

QueryParams listQuery(const QString& search, const QString& filterName, const QString& filterCode) {
    QueryParams query;
    const QString trimmed = search.trimmed();
    if (!trimmed.isEmpty())
        query.append({QStringLiteral("search"), trimmed});
    if (!filterCode.isEmpty() && filterCode != QLatin1String("ALL"))
        query.append({filterName, filterCode});
    return query;
}

// The list of a list answer: "results" of an object (null: none; not a list: an error), else a
// bare list, else nothing.
const nlohmann::ordered_json* listOf(const nlohmann::ordered_json& body) {
    if (body.is_object() && body.contains("results"))
        return JsonReader(body).list("results");
    return body.is_array() ? &body : nullptr;
}

// Every element must be an object; one that is not fails the whole read. All records of one
// answer share the moment of reading for their absent dates.
template <typename Model> QList<Model> modelsOfAnswer(const nlohmann::ordered_json& body) {
    QList<Model> models;
    const nlohmann::ordered_json* list = listOf(body);
    if (!list)
        return models;
    const QDateTime now = QDateTime::currentDateTime();
    models.reserve(static_cast<qsizetype>(list->size()));
    for (const auto& element : *list) {
        if (!element.is_object())
            throw JsonFormatError("every element of the list must be an object");
        models.append(Model::fromJson(element, now));
    }
    return models;
}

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

QCoro::Task<nlohmann::ordered_json> FeeRemoteRepository::getListBody(QString path, QueryParams query) {
    const ApiResponse response = co_await m_client.get(std::move(path), std::move(query));
    co_return response.json();
}

QCoro::Task<QList<FeeInvoiceModel>> FeeRemoteRepository::getInvoices(QString search, QString statusCode) {
    const nlohmann::ordered_json body =
        co_await getListBody(kInvoicesPath, listQuery(search, QStringLiteral("status"), statusCode));
    co_return modelsOfAnswer<FeeInvoiceModel>(body);
}

QCoro::Task<QList<FeePaymentModel>> FeeRemoteRepository::getPayments(QString paymentMethodCode,
                                                                     QString search) {
    const nlohmann::ordered_json body = co_await getListBody(
        kPaymentsPath, listQuery(search, QStringLiteral("payment_method"), paymentMethodCode));
    co_return modelsOfAnswer<FeePaymentModel>(body);
}

QCoro::Task<RecordedPayment> FeeRemoteRepository::recordPayment(CreatePaymentRequest request,
                                                                QString idempotencyKey) {
    const nlohmann::ordered_json body = request.toJson();
    const ApiResponse response =
        co_await m_client.post(kPaymentsPath, body, {}, idempotencyKeyHeader(idempotencyKey));
    const nlohmann::ordered_json record = recordOfWriteAnswer(response, [](const nlohmann::ordered_json& r) {
        const std::optional<Money> amount =
            r.contains("amount") ? Money::fromJson(r["amount"]) : std::nullopt;
        return hasText(r, "payment_number") && amount && amount->isPositive();
    });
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
    try {
        co_await m_client.post(path);
    } catch (const DioException& error) {
        throw PaymentVoidError(QStringLiteral("Failed to void payment: ") + voidFailureMessage(error));
    }
}

QCoro::Task<nlohmann::ordered_json> FeeRemoteRepository::getReportObject(QString path, QueryParams query) {
    const ApiResponse response = co_await m_client.get(std::move(path), std::move(query));
    nlohmann::ordered_json body = response.json();
    if (!body.is_object())
        throw JsonFormatError("a report answer must be an object");
    co_return body;
}

QCoro::Task<OutstandingReceivablesModel> FeeRemoteRepository::getReceivablesReport() {
    const nlohmann::ordered_json body = co_await getReportObject(kReceivablesPath, {});
    co_return OutstandingReceivablesModel::fromJson(body);
}

QCoro::Task<FinancialSummaryModel> FeeRemoteRepository::getFinancialSummaryReport(QString preset) {
    QueryParams query{{QStringLiteral("preset"), preset}};
    const nlohmann::ordered_json body = co_await getReportObject(kSummaryPath, std::move(query));
    co_return FinancialSummaryModel::fromJson(body);
}

QCoro::Task<FeeCollectionReportModel> FeeRemoteRepository::getFeeCollectionsReport(QString preset) {
    QueryParams query{{QStringLiteral("preset"), preset}};
    const nlohmann::ordered_json body = co_await getReportObject(kCollectionsPath, std::move(query));
    co_return FeeCollectionReportModel::fromJson(body);
}
