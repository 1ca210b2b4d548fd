#pragma once

#include "features/fees/data/models/FeeInvoiceModel.h"

#include <QAbstractListModel>
#include <QList>

// The invoices tab's rows, in the server's order, each given to FeeRowDelegate as FeeRowContent:
// status badge, balance and total, "Details" and, while something is owed and collecting is
// offered, "Pay".
class FeeInvoiceListModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeInvoiceListModel)

public:
    static inline const QString kDetailsButton = QStringLiteral("details");
    static inline const QString kPayButton = QStringLiteral("pay");

    explicit FeeInvoiceListModel(QObject* parent = nullptr);

    void setInvoices(QList<FeeInvoiceModel> invoices);
    const QList<FeeInvoiceModel>& invoices() const { return m_invoices; }
    // Whether rows that owe something carry "Pay" (only once the page can collect a fee).
    void setOffersPayment(bool offers);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<FeeInvoiceModel> m_invoices;
    bool m_offersPayment = false;
};
