#pragma once

#include "features/fees/presentation/FeeListTab.h"

class FeePaymentListModel;

// The fees page's payment ledger: the payments, searched and filtered by payment method, each
// with a "Receipt" button that opens the payment's details.
class FeePaymentsTab final : public FeeListTab {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeePaymentsTab)

public:
    explicit FeePaymentsTab(FeesPage& page);
    FeePaymentListModel* model() const { return m_model; }

private:
    void showRows();

    FeePaymentListModel* m_model;
};
