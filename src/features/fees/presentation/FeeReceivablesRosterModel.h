#pragma once

#include "features/fees/data/models/FeeInvoiceModel.h"

#include <QAbstractListModel>
#include <QList>

// The receivables tab's roster: the report's outstanding and overdue invoices in its order, each
// given to FeeRowDelegate as FeeRowContent with its balance and, once the page can collect a fee,
// "Collect".
class FeeReceivablesRosterModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeReceivablesRosterModel)

public:
    static inline const QString kCollectButton = QStringLiteral("collect");

    explicit FeeReceivablesRosterModel(QObject* parent = nullptr);

    void setInvoices(QList<FeeInvoiceModel> invoices);
    const QList<FeeInvoiceModel>& invoices() const { return m_invoices; }
    void setOffersCollect(bool offers);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<FeeInvoiceModel> m_invoices;
    bool m_offersCollect = false;
};
