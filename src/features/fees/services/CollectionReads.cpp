/*
 * Reads a single chosen invoice through the page's shared read handling: readInvoice starts the
 * read slot made in the constructor and finishes when that read does.
 */
#include "features/fees/services/CollectionReads.h"

#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/fees/services/FeeReads.h"

namespace {

// The id and token are taken by value, so the coroutine owns them while it waits and does not
// depend on the calling lambda.
QCoro::Task<FeeInvoiceModel> fetchChosenInvoice(FeeRemoteRepository* fees, QString invoiceId,
                                                ReadToken read) {
    auto getInvoiceTask = fees->getInvoice(std::move(invoiceId), std::move(read));
    co_return co_await std::move(getInvoiceTask);
}

} // namespace

CollectionReads::CollectionReads(FeeRemoteRepository* fees, QObject* parent)
    : PageReads(parent)
    , m_fees(fees)
    , m_invoice(addRead<FeeInvoiceModel>()) {}

QCoro::Task<> CollectionReads::readInvoice(QString invoiceId) {
    QCoro::Task<bool> reading = m_invoice->read(
        from(m_fees, FeeReads::kService, [invoiceId](FeeRemoteRepository& fees, ReadToken read) {
            return fetchChosenInvoice(&fees, invoiceId, std::move(read));
        }));
    co_await std::move(reading);
}
