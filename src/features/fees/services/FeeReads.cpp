/*
 * Reads the invoices, payments, receivables and period reports, each into a read state of its own.
 * A search, filter or preset is first stored in a member and then read, at once or after the
 * search pause. A read copies the members it needs when it starts, so a later change does not
 * alter a request under way. The free coroutines make the repository calls, and readAll and
 * readUnread decide which reads to start together.
 */
#include "features/fees/services/FeeReads.h"

#include "core/utils/WorkerThread.h"
#include "features/fees/data/repositories/FeeRemoteRepository.h"

#include <QPointer>
#include <optional>

namespace {

// The texts and the token are taken by value so that they live in the coroutine's frame while the
// request waits; references could outlive what they point to.
QCoro::Task<QList<FeeInvoiceModel>> fetchInvoices(FeeRemoteRepository* fees, QString search, QString status,
                                                  ReadToken read) {
    auto getInvoicesTask = fees->getInvoices(std::move(search), std::move(status), std::move(read));
    co_return co_await std::move(getInvoicesTask);
}

QCoro::Task<QList<FeePaymentModel>> fetchPayments(FeeRemoteRepository* fees, QString method, QString search,
                                                  ReadToken read) {
    auto getPaymentsTask = fees->getPayments(std::move(method), std::move(search), std::move(read));
    co_return co_await std::move(getPaymentsTask);
}

QCoro::Task<OutstandingReceivablesModel> fetchReceivables(FeeRemoteRepository* fees, ReadToken read) {
    QCoro::Task<OutstandingReceivablesModel> reading = fees->getReceivablesReport(std::move(read));
    co_return co_await std::move(reading);
}

// One after the other: the collections are asked for only once the summary has arrived, and not
// at all once the read was given up (the page closed, another preset, another school).
QCoro::Task<FeeReportsRead> fetchReports(FeeRemoteRepository* fees, QString preset, ReadToken read) {
    // An exception from either request leaves before co_return, so a half-filled pair never gets
    // out. The preset travels with the figures and tells which period they belong to, even after
    // another one is chosen.
    FeeReportsRead reports{preset, {}, {}};
    QCoro::Task<FinancialSummaryModel> summary = fees->getFinancialSummaryReport(preset, read);
    reports.summary = co_await std::move(summary);
    read.check();
    QCoro::Task<FeeCollectionReportModel> collections = fees->getFeeCollectionsReport(preset, read);
    reports.collections = co_await std::move(collections);
    co_return reports;
}

// Lets go of the value held before a read off the UI thread, once what showed it has taken the
// new one: freeing thousands of invoices takes the UI thread tens of milliseconds.
template <typename Value> void releaseReplaced(std::optional<Value> replaced) {
    if (replaced)
        releaseOnWorkerThread(std::move(*replaced));
}

// Empty when the state holds no value yet. For the two lists the copy is cheap, because QList
// shares its data until one side changes it.
template <typename Value> std::optional<Value> heldValue(const ReadState<Value>& read) {
    return read.value() ? std::optional<Value>(*read.value()) : std::nullopt;
}

} // namespace

// Both searches use the same delay but have a pause each, so typing in one does not hold back the
// other.
FeeReads::FeeReads(FeeRemoteRepository* fees, std::chrono::milliseconds searchDelay, QObject* parent)
    : PageReads(parent)
    , m_fees(fees)
    , m_invoices(addRead<Invoices>())
    , m_payments(addRead<Payments>())
    , m_receivables(addRead<OutstandingReceivablesModel>())
    , m_reports(addRead<FeeReportsRead>())
    , m_invoiceSearchPause(searchDelay)
    , m_paymentSearchPause(searchDelay) {}

// The waiting lambdas hold `this`, so both pauses are cancelled before the members go.
FeeReads::~FeeReads() {
    m_invoiceSearchPause.cancel();
    m_paymentSearchPause.cancel();
}

void FeeReads::searchInvoices(const QString& text) {
    m_invoiceSearch = text.trimmed();
    // The lambda looks at the members when the pause ends, so a filter chosen meanwhile is
    // included. The returned task may be dropped: a QCoro task starts at once and runs on without
    // its handle.
    m_invoiceSearchPause.run([this] { readInvoices(); });
}

void FeeReads::clearInvoiceSearch() {
    // A pause left running would start a second read with the same empty text.
    m_invoiceSearchPause.cancel();
    m_invoiceSearch.clear();
    readInvoices();
}

void FeeReads::filterInvoices(const QString& statusCode) {
    m_invoiceStatus = statusCode;
    // Text still waiting for its pause is already in m_invoiceSearch and goes out with this read.
    readInvoices();
}

void FeeReads::searchPayments(const QString& text) {
    m_paymentSearch = text.trimmed();
    m_paymentSearchPause.run([this] { readPayments(); });
}

void FeeReads::clearPaymentSearch() {
    m_paymentSearchPause.cancel();
    m_paymentSearch.clear();
    readPayments();
}

void FeeReads::filterPayments(const QString& methodCode) {
    m_paymentMethod = methodCode;
    readPayments();
}

void FeeReads::choosePreset(const QString& code) {
    m_preset = code;
    readReports();
}

QCoro::Task<> FeeReads::readInvoices() {
    // Held before the read starts: this extra reference keeps the old list from being freed on the
    // UI thread at the moment the new one replaces it. readPayments and readReceivables do the
    // same.
    std::optional<Invoices> replaced = heldValue(*m_invoices);
    QCoro::Task<bool> reading = m_invoices->read(
        from(m_fees, kService,
             [search = m_invoiceSearch, status = m_invoiceStatus](FeeRemoteRepository& fees, ReadToken read) {
                 return fetchInvoices(&fees, search, status, std::move(read));
             }));
    co_await std::move(reading);
    releaseReplaced(std::move(replaced));
}

QCoro::Task<> FeeReads::readPayments() {
    std::optional<Payments> replaced = heldValue(*m_payments);
    QCoro::Task<bool> reading = m_payments->read(
        from(m_fees, kService,
             [method = m_paymentMethod, search = m_paymentSearch](FeeRemoteRepository& fees, ReadToken read) {
                 return fetchPayments(&fees, method, search, std::move(read));
             }));
    co_await std::move(reading);
    releaseReplaced(std::move(replaced));
}

QCoro::Task<> FeeReads::readReceivables() {
    std::optional<OutstandingReceivablesModel> replaced = heldValue(*m_receivables);
    QCoro::Task<bool> reading =
        m_receivables->read(from(m_fees, kService, [](FeeRemoteRepository& fees, ReadToken read) {
            return fetchReceivables(&fees, std::move(read));
        }));
    co_await std::move(reading);
    releaseReplaced(std::move(replaced));
}

QCoro::Task<> FeeReads::readReports() {
    QCoro::Task<bool> reading = m_reports->read(
        from(m_fees, kService, [preset = m_preset](FeeRemoteRepository& fees, ReadToken read) {
            return fetchReports(&fees, preset, std::move(read));
        }));
    co_await std::move(reading);
}

bool FeeReads::isAsked(const ReadStatus* report) const {
    // Any phase other than Idle counts, whether or not a value has landed.
    return report->phase() != ReadStatus::Phase::Idle;
}

QCoro::Task<> FeeReads::readAll(bool receivables, bool reports) {
    // Each task starts when it is created, so all the chosen reads are under way before the first
    // co_await, and the awaits below only wait for them to end. After the receivables were opened
    // once, a plain readAll() reads invoices, payments and receivables, but not the reports.
    QCoro::Task<> invoices = readInvoices();
    QCoro::Task<> payments = readPayments();
    std::optional<QCoro::Task<>> receivablesRead;
    std::optional<QCoro::Task<>> reportsRead;
    if (receivables || isAsked(m_receivables))
        receivablesRead.emplace(readReceivables());
    if (reports || isAsked(m_reports))
        reportsRead.emplace(readReports());
    co_await std::move(invoices);
    co_await std::move(payments);
    if (receivablesRead)
        co_await std::move(*receivablesRead);
    if (reportsRead)
        co_await std::move(*reportsRead);
}

QCoro::Task<> FeeReads::readUnread() {
    std::optional<QCoro::Task<>> receivablesRead;
    std::optional<QCoro::Task<>> reportsRead;
    // Both missing reads start before either is awaited. When both were asked for already, nothing
    // starts and the task completes at once.
    if (!isAsked(m_receivables))
        receivablesRead.emplace(readReceivables());
    if (!isAsked(m_reports))
        reportsRead.emplace(readReports());
    if (receivablesRead)
        co_await std::move(*receivablesRead);
    if (reportsRead)
        co_await std::move(*reportsRead);
}
