#pragma once

#include "features/fees/presentation/FeeInvoiceRowsModel.h"

// The receivables tab's roster: the report's outstanding and overdue invoices in its order, each
// given to FeeRowDelegate as FeeRowContent with its balance and, once the page can collect a fee,
// "Collect".
class FeeReceivablesRosterModel final : public FeeInvoiceRowsModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeReceivablesRosterModel)

public:
    static inline const QString kCollectButton = QStringLiteral("collect");

    explicit FeeReceivablesRosterModel(QObject* parent = nullptr)
        : FeeInvoiceRowsModel(parent) {}

    void setOffersCollect(bool offers) { setOffersAction(offers); }

private:
    QList<FeeRowContent::Button> buttons(bool offersCollect) const override;
    std::array<qsizetype, 3> rowLengths(const FeeInvoiceModel& invoice) const override;
    FeeRowContent rowContent(const FeeInvoiceModel& invoice, bool offersCollect) const override;
};
