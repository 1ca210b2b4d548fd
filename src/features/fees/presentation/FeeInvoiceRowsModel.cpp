/*
 * Holds the invoices behind a list view and serves each as a display text or as the row content
 * its subclass makes. Replacing the list resets the model, while switching the action button only
 * reports changed data, which keeps the scroll position.
 */
#include "features/fees/presentation/FeeInvoiceRowsModel.h"

void FeeInvoiceRowsModel::setInvoices(QList<FeeInvoiceModel> invoices) {
    beginResetModel();
    m_invoices = std::move(invoices);
    endResetModel();
}

void FeeInvoiceRowsModel::setOffersAction(bool offers) {
    if (m_offersAction == offers)
        return;
    m_offersAction = offers;
    // With no rows, the last index would be invalid, so nothing is reported.
    if (!m_invoices.isEmpty())
        emit dataChanged(index(0), index(rowCount() - 1));
}

int FeeInvoiceRowsModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children, so a valid parent counts none.
    return parent.isValid() ? 0 : static_cast<int>(m_invoices.size());
}

QVariant FeeInvoiceRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_invoices.size())
        return {};
    const FeeInvoiceModel& invoice = m_invoices.at(index.row());
    if (role == Qt::DisplayRole)
        return invoice.invoiceNumber;
    if (role != kFeeRowContentRole)
        return {};
    return QVariant::fromValue(rowContent(invoice, m_offersAction));
}

QList<int> FeeInvoiceRowsModel::widestRows() const {
    return feerows::longestRows(m_invoices.size(),
                                [this](qsizetype row) { return rowLengths(m_invoices.at(row)); });
}
