#pragma once

#include "features/fees/data/models/FeeInvoiceModel.h"
#include "features/fees/services/InvoicePaper.h"
#include "ui/widgets/OverlayDialog.h"

class QHBoxLayout;
class QPushButton;
class QTableWidget;

// One invoice with its lines and totals, and its two printable documents. Shows the invoice as it
// was opened, until showPaper gives it as the server holds it now with its student's particulars;
// a later load of the list does not change it. A click outside closes it.
class InvoiceDetailsDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InvoiceDetailsDialog)

public:
    static constexpr int kContentWidth = 580;

    InvoiceDetailsDialog(QWidget* anchor, FeeInvoiceModel invoice);

    const FeeInvoiceModel& invoice() const { return m_invoice; }
    // The invoice read again: its status, what it still owes and its student's admission number and
    // class. Collecting on it is no longer offered when nothing can be collected.
    void showPaper(const InvoicePaper& paper);
    QPushButton* closeButton() const { return m_close; }
    // The line table; none when the invoice has no lines.
    QTableWidget* lineTable() const { return m_lines; }
    // The row of action buttons, for actions that depend on what the page offers.
    QHBoxLayout* actionRow() const { return m_actions; }

signals:
    // After the dialog has closed: print the bank challan (true) or the A4 invoice (false).
    void printRequested(bool asChallan);

private:
    QWidget* buildContent();
    QWidget* buildLineTable(QWidget* parent);
    QWidget* buildTotals(QWidget* parent);

    FeeInvoiceModel m_invoice;
    QTableWidget* m_lines = nullptr;
    QHBoxLayout* m_actions = nullptr;
    QPushButton* m_challan = nullptr;
    QPushButton* m_a4 = nullptr;
    QPushButton* m_close = nullptr;
};
