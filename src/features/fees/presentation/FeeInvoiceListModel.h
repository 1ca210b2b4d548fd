#pragma once

#include "features/fees/presentation/FeeInvoiceRowsModel.h"

// The invoices tab's rows, in the server's order, each given to FeeRowDelegate as FeeRowContent:
// status badge, balance and total, "Details" and, while something is owed and collecting is
// offered, "Pay".
class FeeInvoiceListModel final : public FeeInvoiceRowsModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeInvoiceListModel)

public:
    static inline const QString kDetailsButton = QStringLiteral("details");
    static inline const QString kPayButton = QStringLiteral("pay");

    explicit FeeInvoiceListModel(QObject* parent = nullptr)
        : FeeInvoiceRowsModel(parent) {}

    // Whether rows that owe something carry "Pay" (only once the page can collect a fee).
    void setOffersPayment(bool offers) { setOffersAction(offers); }

private:
    QList<FeeRowContent::Button> buttons(bool offersPayment) const override;
    std::array<qsizetype, 3> rowLengths(const FeeInvoiceModel& invoice) const override;
    FeeRowContent rowContent(const FeeInvoiceModel& invoice, bool offersPayment) const override;
};
