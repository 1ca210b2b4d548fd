#pragma once

#include "core/network/ApiPath.h"
#include "core/network/ApiResponse.h"
#include "core/network/ReadToken.h"
#include "features/fees/data/models/CreatePaymentRequest.h"
#include "features/fees/data/models/FeeCollectionReportModel.h"
#include "features/fees/data/models/FeeInvoiceModel.h"
#include "features/fees/data/models/FeePaymentModel.h"
#include "features/fees/data/models/FinancialSummaryModel.h"
#include "features/fees/data/models/OutstandingReceivablesModel.h"
#include "features/fees/data/repositories/FeeRepositoryErrors.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class DioClient;

// A payment the server answered with its record. `replayed`: the server says the answer repeats one
// it gave the same key before, so it is no new payment.
struct RecordedPayment {
    FeePaymentModel payment;
    bool replayed = false;
};

// The fees module's gateway to the backend: invoices, payments, voids and the three finance
// reports. Keeps no state besides the client. Reads pass every failure to their caller unchanged.
class FeeRemoteRepository final {
public:
    explicit FeeRemoteRepository(DioClient& client);
    FeeRemoteRepository(const FeeRemoteRepository&) = delete;
    FeeRemoteRepository& operator=(const FeeRemoteRepository&) = delete;

    // "search" (trimmed, only when not empty) then the filter, left out when empty or "ALL".
    QCoro::Task<QList<FeeInvoiceModel>> getInvoices(QString search, QString statusCode, ReadToken read = {});
    QCoro::Task<QList<FeePaymentModel>> getPayments(QString paymentMethodCode, QString search,
                                                    ReadToken read = {});
    // One invoice as the server holds it now. An answer that is no object carrying the invoice's
    // balance fails the read, so a missing balance never reads as nothing owed (the list reads and
    // the receivables report fail the same way).
    QCoro::Task<FeeInvoiceModel> getInvoice(QString invoiceId, ReadToken read = {});
    // The invoices of an invoice list answer, made off the UI thread.
    static QCoro::Task<QList<FeeInvoiceModel>> invoicesOfAnswer(ApiResponse response);

    // Sends `idempotencyKey` as "X-Idempotency-Key" (the client then adds none) and never retries,
    // so a retry of the same intent by the caller reuses its key. A success whose body is not a
    // payment (an id, a payment number and a positive amount) raises UnusableWriteAnswer. Given its
    // school, it leaves only while that school is signed in.
    QCoro::Task<RecordedPayment> recordPayment(CreatePaymentRequest request, QString idempotencyKey,
                                               std::optional<QString> school = {});
    // Raises PaymentVoidError ("Failed to void payment: " and the server's "detail" or the client's
    // message) when the client reports an error.
    QCoro::Task<> voidPayment(QString paymentId);

    QCoro::Task<OutstandingReceivablesModel> getReceivablesReport(ReadToken read = {});
    QCoro::Task<FinancialSummaryModel> getFinancialSummaryReport(QString preset, ReadToken read = {});
    QCoro::Task<FeeCollectionReportModel> getFeeCollectionsReport(QString preset, ReadToken read = {});

private:
    // A report answer read into its model off the UI thread.
    template <typename Model> QCoro::Task<Model> getReport(QString path, QueryParams query, ReadToken read);

    DioClient& m_client;
};
