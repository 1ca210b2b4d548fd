#pragma once

#include "core/network/PageReads.h"
#include "core/network/ReadState.h"
#include "features/fees/data/models/FeeInvoiceModel.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

class FeeRemoteRepository;

// What the collection form reads of the server: the chosen invoice, read again whenever it is
// chosen, so the balance shown is the server's whatever list the invoice came from. Only the newest
// read lands; without a fees repository the read fails as this computer's failure.
class CollectionReads final : public PageReads {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CollectionReads)

public:
    explicit CollectionReads(FeeRemoteRepository* fees, QObject* parent = nullptr);

    const ReadState<FeeInvoiceModel>* invoice() const { return m_invoice; }

    // Reads the invoice `invoiceId` as the server holds it now; completes when its answer landed or
    // was overtaken, and never fails.
    QCoro::Task<> readInvoice(QString invoiceId);

private:
    FeeRemoteRepository* m_fees;
    ReadState<FeeInvoiceModel>* m_invoice;
};
