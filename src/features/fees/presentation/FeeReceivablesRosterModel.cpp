#include "features/fees/presentation/FeeReceivablesRosterModel.h"

#include "features/fees/presentation/FeeRowContent.h"
#include "features/fees/presentation/FeesPageParts.h"

FeeReceivablesRosterModel::FeeReceivablesRosterModel(QObject* parent)
    : QAbstractListModel(parent) {}

void FeeReceivablesRosterModel::setInvoices(QList<FeeInvoiceModel> invoices) {
    beginResetModel();
    m_invoices = std::move(invoices);
    endResetModel();
}

void FeeReceivablesRosterModel::setOffersCollect(bool offers) {
    if (m_offersCollect == offers)
        return;
    m_offersCollect = offers;
    if (!m_invoices.isEmpty())
        emit dataChanged(index(0), index(rowCount() - 1));
}

int FeeReceivablesRosterModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_invoices.size());
}

QVariant FeeReceivablesRosterModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_invoices.size())
        return {};
    const FeeInvoiceModel& invoice = m_invoices.at(index.row());
    if (role == Qt::DisplayRole)
        return invoice.invoiceNumber;
    if (role != kFeeRowContentRole)
        return {};
    FeeRowContent row;
    row.icon = QStringLiteral("pending_actions");
    row.accent = feesparts::kRed;
    row.title = invoice.invoiceNumber + QStringLiteral(" \u2014 ") + invoice.studentName;
    row.subtitle = QStringLiteral("Due Date: ") + feesparts::dateText(invoice.dueDate) +
                   QStringLiteral(" \u00B7 Status: ") + invoice.status.label();
    row.figures = {{invoice.formattedBalance(), 14, true, feesparts::kDarkRed}};
    if (m_offersCollect)
        row.buttons = {{kCollectButton, QStringLiteral("Collect"), QStringLiteral("point_of_sale"), true}};
    return QVariant::fromValue(row);
}
