#pragma once

#include "features/fees/data/models/FeeInvoiceModel.h"
#include "features/fees/presentation/FeeRowContent.h"

#include <QAbstractListModel>
#include <QList>

// The invoices the cashier may collect on (see FeeInvoiceModel::isCollectable), in the loaded list's order:
// the cashier's queue, painted by FeeRowDelegate, and the collection dialog's invoice selector, which shows
// each row as one line of text ("INV-1 (Bal: PKR 1,500.00) — Sara Khan"): the invoice number and the balance
// first, so a narrow picker shortens the name, never the amount.
class PosQueueModel final : public QAbstractListModel, public FeeRowSource {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PosQueueModel)

public:
    explicit PosQueueModel(QObject* parent = nullptr);

    // Keeps only the invoices that can be collected on: a cancelled or settled one is never offered.
    void setInvoices(const QList<FeeInvoiceModel>& loaded);
    // A newer read of one loaded invoice takes its place (and leaves the queue once nothing is
    // owed); an invoice that is not loaded changes nothing.
    void replaceInvoice(const FeeInvoiceModel& read);
    const FeeInvoiceModel& invoiceAt(int row) const { return m_loaded.at(m_unpaid.at(row)); }
    // The list the queue was made from, paid invoices included.
    const QList<FeeInvoiceModel>& listed() const { return m_loaded; }
    // The row of the invoice with this id; -1 when it is not queued.
    int rowOf(const QString& invoiceId) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QList<int> widestRows() const override;
    QList<FeeRowContent::Button> listButtons() const override { return {}; }

private:
    // The loaded list is shared, not copied: a queue of thousands is rebuilt on every load.
    QList<FeeInvoiceModel> m_loaded;
    QList<qsizetype> m_unpaid; // positions in m_loaded
};
