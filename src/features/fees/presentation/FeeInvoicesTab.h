#pragma once

#include "features/fees/presentation/FeeListTab.h"

class FeeInvoiceListModel;

// The fees page's first tab: the invoices, searched and filtered by status.
class FeeInvoicesTab final : public FeeListTab {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeInvoicesTab)

public:
    explicit FeeInvoicesTab(FeesPage& page);
    FeeInvoiceListModel* model() const { return m_model; }

signals:
    // "Pay" on a row; offered only once the page can collect fees.
    void payRequested(int row);

private:
    void showRows();

    FeeInvoiceListModel* m_model;
};
