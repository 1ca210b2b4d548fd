#pragma once

#include "features/fees/data/models/FeeInvoiceModel.h"
#include "features/fees/presentation/FeeRowContent.h"

#include <QAbstractListModel>
#include <QList>

// A list of invoices in the server's order, each given to FeeRowDelegate as the FeeRowContent its
// subclass makes; the subclass's action button ("Pay", "Collect") is offered only once the page
// can collect a fee.
class FeeInvoiceRowsModel : public QAbstractListModel, public FeeRowSource {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeInvoiceRowsModel)

public:
    void setInvoices(QList<FeeInvoiceModel> invoices);
    const QList<FeeInvoiceModel>& invoices() const { return m_invoices; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QList<int> widestRows() const override;
    QList<FeeRowContent::Button> listButtons() const override { return buttons(m_offersAction); }

protected:
    explicit FeeInvoiceRowsModel(QObject* parent)
        : QAbstractListModel(parent) {}

    void setOffersAction(bool offers);
    virtual FeeRowContent rowContent(const FeeInvoiceModel& invoice, bool offersAction) const = 0;
    // Every button a row may carry.
    virtual QList<FeeRowContent::Button> buttons(bool offersAction) const = 0;
    // The characters of a row's title, subtitle and figures, as its content writes them, roughly.
    virtual std::array<qsizetype, 3> rowLengths(const FeeInvoiceModel& invoice) const = 0;

private:
    QList<FeeInvoiceModel> m_invoices;
    bool m_offersAction = false;
};
