#include "features/fees/presentation/FeeInvoiceListModel.h"

#include "features/fees/presentation/FeeRowContent.h"
#include "features/fees/presentation/FeesPageParts.h"

FeeInvoiceListModel::FeeInvoiceListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void FeeInvoiceListModel::setInvoices(QList<FeeInvoiceModel> invoices) {
    beginResetModel();
    m_invoices = std::move(invoices);
    endResetModel();
}

void FeeInvoiceListModel::setOffersPayment(bool offers) {
    if (m_offersPayment == offers)
        return;
    m_offersPayment = offers;
    if (!m_invoices.isEmpty())
        emit dataChanged(index(0), index(rowCount() - 1));
}

int FeeInvoiceListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_invoices.size());
}

QVariant FeeInvoiceListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_invoices.size())
        return {};
    const FeeInvoiceModel& invoice = m_invoices.at(index.row());
    if (role == Qt::DisplayRole)
        return invoice.invoiceNumber;
    if (role != kFeeRowContentRole)
        return {};
    const QColor status = feesparts::statusColor(invoice.status);
    const bool owes = invoice.balance.isPositive();
    FeeRowContent row;
    row.icon = QStringLiteral("receipt");
    row.accent = status;
    row.title = invoice.invoiceNumber;
    row.chips = {{invoice.status.label(), status}};
    row.subtitle = invoice.studentName + QStringLiteral(" (") + invoice.studentNumber +
                   QStringLiteral(") \u00B7 Due: ") + feesparts::dateText(invoice.dueDate);
    row.figures = {{QStringLiteral("Bal: ") + invoice.formattedBalance(), 13, true,
                    owes ? feesparts::kDarkRed : feesparts::kDarkGreen},
                   {QStringLiteral("Total: ") + invoice.formattedTotal(), 11, false, {}}};
    row.buttons = {{kDetailsButton, QStringLiteral("Details"), {}, false}};
    if (owes && m_offersPayment)
        row.buttons.append({kPayButton, QStringLiteral("Pay"), {}, true});
    return QVariant::fromValue(row);
}
