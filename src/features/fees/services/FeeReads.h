#pragma once

#include "core/network/PageReads.h"
#include "core/network/ReadState.h"
#include "core/utils/Debouncer.h"
#include "features/fees/data/models/FeeCollectionReportModel.h"
#include "features/fees/data/models/FeeInvoiceModel.h"
#include "features/fees/data/models/FeePaymentModel.h"
#include "features/fees/data/models/FinancialSummaryModel.h"
#include "features/fees/data/models/OutstandingReceivablesModel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>

class FeeRemoteRepository;

// The statement and the collections of one reporting period: read together, so a period's figures
// are either both there or not at all.
struct FeeReportsRead {
    QString preset;
    FinancialSummaryModel summary;
    FeeCollectionReportModel collections;
};

// Everything the fees page reads, without widgets: one read state for each of the invoice list, the
// payment ledger, the receivables report and the period's reports, the searches and filters those
// reads are asked with, and the order of the reads. Each read lands only if it is the newest of its
// kind; a failure keeps the last good value, no longer current. Without a fees repository every
// read fails as this computer's failure.
class FeeReads final : public PageReads {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeReads)

public:
    using Invoices = QList<FeeInvoiceModel>;
    using Payments = QList<FeePaymentModel>;

    static inline const QString kAll = QStringLiteral("ALL");
    static inline const QString kDefaultPreset = QStringLiteral("THIS_MONTH");
    // What a read names when it was built without a fees repository.
    static inline const QString kService = QStringLiteral("The fees service");

    // `searchDelay`: the pause after the last key before a search is read.
    FeeReads(FeeRemoteRepository* fees, std::chrono::milliseconds searchDelay, QObject* parent = nullptr);
    // A search still waiting for its pause is never read.
    ~FeeReads() override;

    const ReadState<Invoices>* invoices() const { return m_invoices; }
    const ReadState<Payments>* payments() const { return m_payments; }
    const ReadState<OutstandingReceivablesModel>* receivables() const { return m_receivables; }
    const ReadState<FeeReportsRead>* reports() const { return m_reports; }

    const QString& invoiceSearch() const { return m_invoiceSearch; }
    const QString& paymentSearch() const { return m_paymentSearch; }
    // The period the reports are read for; it stays as chosen when its read fails.
    const QString& reportPreset() const { return m_preset; }

    // Searches are read after the pause (trimmed); clearing and a filter read at once.
    void searchInvoices(const QString& text);
    void clearInvoiceSearch();
    void filterInvoices(const QString& statusCode);
    void searchPayments(const QString& text);
    void clearPaymentSearch();
    void filterPayments(const QString& methodCode);
    // Reads the period's reports, also when it is the period already read.
    void choosePreset(const QString& code);

    // Each completes when its answer has landed or was overtaken; none fails.
    QCoro::Task<> readInvoices();
    QCoro::Task<> readPayments();
    QCoro::Task<> readReceivables();
    QCoro::Task<> readReports();
    // The two lists, and each report that was read before (under this school) or is asked for now.
    // A report nobody looked at is not read: the receivables alone can be megabytes.
    QCoro::Task<> readAll(bool receivables = false, bool reports = false);
    // The reports never read under this school, for what needs them all (an export).
    QCoro::Task<> readUnread();
    // Whether the report was asked for under this school.
    bool isAsked(const ReadStatus* report) const;

private:
    FeeRemoteRepository* m_fees;
    ReadState<Invoices>* m_invoices;
    ReadState<Payments>* m_payments;
    ReadState<OutstandingReceivablesModel>* m_receivables;
    ReadState<FeeReportsRead>* m_reports;
    QString m_invoiceSearch;
    QString m_invoiceStatus = kAll;
    QString m_paymentSearch;
    QString m_paymentMethod = kAll;
    QString m_preset = kDefaultPreset;
    Debouncer m_invoiceSearchPause;
    Debouncer m_paymentSearchPause;
};
