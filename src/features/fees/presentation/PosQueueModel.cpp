/*
 * Presents the collectable part of a loaded invoice list as rows, without copying those invoices
 * into a second list. The full list stays in m_loaded, and m_unpaid holds the positions of the
 * queued ones, so a row is looked up through both. The two must change together, which is why a
 * replacement also goes through setInvoices.
 */
#include "features/fees/presentation/PosQueueModel.h"

#include "features/fees/presentation/FeeRowContent.h"
#include "features/fees/presentation/FeesPageParts.h"

PosQueueModel::PosQueueModel(QObject* parent)
    : QAbstractListModel(parent) {}

// If three invoices are loaded and the first is not collectable, m_unpaid becomes {1, 2} and row 0
// shows the second invoice. The reset invalidates indexes held by views, so a selection has to be
// found again by id, for example with rowOf.
void PosQueueModel::setInvoices(const QList<FeeInvoiceModel>& loaded) {
    beginResetModel();
    m_loaded = loaded;
    m_unpaid.clear();
    for (qsizetype at = 0; at < m_loaded.size(); ++at) {
        if (m_loaded.at(at).isCollectable())
            m_unpaid.append(at);
    }
    endResetModel();
}

void PosQueueModel::replaceInvoice(const FeeInvoiceModel& read) {
    for (qsizetype at = 0; at < m_loaded.size(); ++at) {
        if (m_loaded.at(at).id == read.id) {
            // The change is made on a copy, so m_loaded still matches the rows until setInvoices
            // begins the reset.
            QList<FeeInvoiceModel> loaded = m_loaded;
            loaded[at] = read;
            setInvoices(loaded);
            return;
        }
    }
}

int PosQueueModel::rowOf(const QString& invoiceId) const {
    for (qsizetype row = 0; row < m_unpaid.size(); ++row) {
        if (invoiceAt(int(row)).id == invoiceId)
            return int(row);
    }
    return -1;
}

int PosQueueModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : int(m_unpaid.size());
}

QVariant PosQueueModel::data(const QModelIndex& index, int role) const {
    // Rows past the end are turned away here, before invoiceAt would index m_unpaid with them.
    if (!index.isValid() || index.row() >= m_unpaid.size())
        return {};
    const FeeInvoiceModel& invoice = invoiceAt(index.row());
    if (role == Qt::DisplayRole)
        return invoice.invoiceNumber + QStringLiteral(" (Bal: ") + invoice.formattedBalance() +
               QStringLiteral(") \u2014 ") + invoice.studentName;
    if (role != kFeeRowContentRole)
        return {};
    FeeRowContent row;
    row.icon = QStringLiteral("person");
    row.accent = feesparts::kDarkRed;
    row.title = invoice.studentName;
    row.titleFree = {0, invoice.studentName.size()}; // the invoice number beneath tells the rows apart
    row.subtitle =
        invoice.invoiceNumber + QStringLiteral(" \u00B7 Due: ") + feesparts::dateText(invoice.dueDate);
    row.figures = {{invoice.formattedBalance(), 13, true, feesparts::kDarkRed},
                   {QStringLiteral("Balance Due"), 10, false, {}}};
    return QVariant::fromValue(row);
}

// Picks candidates by text length instead of measuring each row: name, invoice number and amount
// are compared separately, as the longest of each may sit in different rows.
QList<int> PosQueueModel::widestRows() const {
    return feerows::longestRows(m_unpaid.size(), [this](qsizetype row) {
        const FeeInvoiceModel& invoice = invoiceAt(int(row));
        return std::array<qsizetype, 3>{invoice.studentName.size(), invoice.invoiceNumber.size(),
                                        feerows::amountLength(invoice.balance)};
    });
}
