/*
 * Builds the details of one invoice from the copy held in m_invoice: a header, a scrolled column
 * of particulars, line items and totals, and a row of buttons below it. The widgets are filled
 * once, in the constructor, and work without any further read. When the invoice has been read
 * again, showPaper swaps the copy and rewrites chosen value labels, which it finds by the names
 * that profileRow gave them. Printing is not done here: the two print buttons close the dialog and
 * emit printRequested.
 */
#include "features/fees/presentation/InvoiceDetailsDialog.h"

#include "core/utils/DisplayText.h"
#include "features/fees/data/models/FeeCurrency.h"
#include "features/fees/presentation/FeeDialogParts.h"
#include "features/fees/presentation/FeesPageParts.h"
#include "features/fees/services/FeeDocumentRecords.h"
#include "features/productivity/services/DocumentBlocks.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/FittingScrollArea.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// What the invoice still asks for: nothing once it is cancelled or settled.
QString owedText(const FeeInvoiceModel& invoice) {
    // The standing decides before the balance does, so a cancelled invoice reads "Nothing payable
    // (cancelled)" even if its balance is not zero. Only a payable one leaves the switch and shows
    // its figure.
    switch (feedocuments::standingOf(invoice)) {
    case InvoiceStanding::Cancelled:
        return QStringLiteral("Nothing payable (cancelled)");
    case InvoiceStanding::Paid:
        return QStringLiteral("Nothing payable (paid)");
    case InvoiceStanding::Payable:
        break;
    }
    return invoice.formattedBalance();
}

// Rewrites the value of a row that profileRow has already built. The label must match the one
// given there to the letter, including a closing colon as in "Already Collected:"; if no such row
// exists, nothing happens. It can't add a row.
void setValue(QWidget* dialog, const QString& label, const QString& text) {
    if (auto* value = dialog->findChild<QLabel*>(QStringLiteral("value:") + label))
        value->setText(text);
}
} // namespace

// The invoice is moved into m_invoice, so the body and the builders it calls must read the member
// and not the emptied parameter. The width handed to the base is 580 + 48 = 628.
InvoiceDetailsDialog::InvoiceDetailsDialog(QWidget* anchor, FeeInvoiceModel invoice)
    : OverlayDialog(anchor, kContentWidth + 48)
    , m_invoice(std::move(invoice)) {
    setObjectName(QStringLiteral("invoiceDetailsDialog"));
    panelLayout()->addWidget(buildHeader(QStringLiteral("receipt"), ThemedColour::fixed(feesparts::kAccent),
                                         display::recordId(u"Invoice #", m_invoice.invoiceNumber), {},
                                         false));
    // Only the particulars scroll. The stretch of 1 gives them the spare height, and the buttons,
    // added to the panel after them, stay in view however many lines the invoice has.
    panelLayout()->addWidget(fittingScrollArea(buildContent(), panel()), 1);

    m_actions = new QHBoxLayout;
    m_actions->setSpacing(8);
    // The stretch comes before the buttons and takes the free width, which pushes them to the
    // right edge. It also counts as item 0 when a caller inserts into actionRow().
    m_actions->addStretch(1);
    m_challan =
        feedialogparts::actionButton(QStringLiteral("Bank Challan (3-Part)"), QStringLiteral("outlined"),
                                     QStringLiteral("print"), QStringLiteral("printChallan"), panel());
    m_a4 = feedialogparts::actionButton(QStringLiteral("A4 Invoice"), QStringLiteral("outlined"),
                                        QStringLiteral("picture_as_pdf"), QStringLiteral("printInvoice"),
                                        panel());
    m_close = feedialogparts::actionButton(QStringLiteral("Close"), QStringLiteral("text"), {},
                                           QStringLiteral("closeDetails"), panel());
    m_actions->addWidget(m_challan);
    m_actions->addWidget(m_a4);
    m_actions->addWidget(m_close);
    panelLayout()->addLayout(m_actions);

    // reject() comes before the signal so that whatever the receiver opens doesn't appear over
    // these details. The emit still uses this object, so closing must not delete it on the spot; a
    // deletion has to wait for the event loop.
    connect(m_challan, &QPushButton::clicked, this, [this] {
        reject();
        emit printRequested(true);
    });
    connect(m_a4, &QPushButton::clicked, this, [this] {
        reject();
        emit printRequested(false);
    });
    connect(m_close, &QPushButton::clicked, this, &OverlayDialog::reject);
}

// Lays out the column from top to bottom. The captions given to addRow double as lookup keys for
// showPaper, so a changed caption must be changed there too.
QWidget* InvoiceDetailsDialog::buildContent() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto addRow = [column, content](const QString& label, const QString& value) {
        column->addWidget(feesparts::profileRow(label, value, content));
    };
    addRow(QStringLiteral("Student"), m_invoice.studentName);
    addRow(QStringLiteral("Student Roll #"), m_invoice.studentNumber);
    // As the printed invoice and challan give it: the student number is another number, never shown
    // in its place.
    addRow(QStringLiteral("Admission Number"), feedocuments::orUnknown(m_invoice.admissionNumber));
    // The class is not taken from the invoice; it comes with the student in showPaper. The row is
    // made now with the placeholder because setValue needs an existing label to fill.
    addRow(QStringLiteral("Class & Section"), feedocuments::kUnknown);
    addRow(QStringLiteral("Issue Date"), feesparts::dateText(m_invoice.issueDate));
    addRow(QStringLiteral("Due Date"), feesparts::dateText(m_invoice.dueDate));
    addRow(QStringLiteral("Lifecycle Status"), display::statusWords(m_invoice.status.code()));
    // An invoice opened without notes gets no row for them, and showPaper doesn't add one later.
    if (!m_invoice.notes.isEmpty())
        addRow(QStringLiteral("Notes"), m_invoice.notes);
    column->addSpacing(10);
    column->addWidget(dialogchrome::divider(content));
    column->addSpacing(10);
    auto* heading = new QLabel(QStringLiteral("Line Items & Fee Breakdown"), content);
    heading->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: bold;"));
    column->addWidget(heading);
    column->addSpacing(8);
    column->addWidget(buildLineTable(content));
    column->addSpacing(14);
    column->addWidget(buildTotals(content));
    return content;
}

QWidget* InvoiceDetailsDialog::buildLineTable(QWidget* parent) {
    // m_lines stays null on this path, so users of lineTable() have to check it.
    if (m_invoice.items.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("No line items recorded."), parent);
        none->setObjectName(QStringLiteral("noLineItems"));
        none->setProperty("role", "muted");
        return none;
    }
    // Row 0 is the header band, as the table's own headers are hidden, so item i stands in row i +
    // 1. Three items make four rows.
    m_lines = new QTableWidget(int(m_invoice.items.size()) + 1, 4, parent);
    m_lines->setObjectName(QStringLiteral("invoiceLines"));
    m_lines->horizontalHeader()->hide();
    m_lines->verticalHeader()->hide();
    m_lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lines->setSelectionMode(QAbstractItemView::NoSelection);
    m_lines->setFocusPolicy(Qt::NoFocus);
    // Both scroll bars can be off because the table is given its full height below; the area
    // around it does the scrolling.
    m_lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lines->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The theme's ground, lines and header band, so the table reads in either theme.
    const ThemeColors& theme = AppTheme::current();
    themedstyle::set(m_lines, [](const ThemeColors& theme) {
        return QStringLiteral("QTableWidget { gridline-color: %1; border: 1px solid %1; border-radius: 0; "
                              "background: %2; color: %3; font-size: 11px; } "
                              "QTableWidget::item { padding: 6px; }")
            .arg(AppTheme::css(theme.divider), AppTheme::css(theme.card), AppTheme::css(theme.text));
    });
    // Fills one cell. The bold flag is set on a copy of the table's font, so the other cells are
    // not affected, and setItem hands the new item to the table, which deletes it.
    const auto put = [this, &theme](int row, int column, const QString& text, bool bold, bool right) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        QFont font = m_lines->font();
        font.setBold(bold);
        item->setFont(font);
        item->setForeground(theme.text);
        if (row == 0)
            item->setBackground(theme.appBar);
        m_lines->setItem(row, column, item);
    };
    put(0, 0, QStringLiteral("Category"), true, false);
    put(0, 1, QStringLiteral("Desc"), true, false);
    put(0, 2, QStringLiteral("Amount"), true, true);
    put(0, 3, QStringLiteral("Net"), true, true);
    for (int i = 0; i < m_invoice.items.size(); ++i) {
        const InvoiceItemModel& line = m_invoice.items.at(i);
        put(i + 1, 0, line.feeCategoryName, false, false);
        put(i + 1, 1, line.description, false, false);
        put(i + 1, 2, formatCurrency(line.amount), false, true);
        // Amount shows the line's amount and Net its finalAmount; the net figure is bold to stand
        // out from the one beside it.
        put(i + 1, 3, formatCurrency(line.finalAmount), true, true);
    }
    // The two text columns share what is left after the money columns have taken the width their
    // figures need.
    m_lines->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_lines->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_lines->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_lines->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    // The rows must have their final heights before they are added up. With a frame of 1 and four
    // rows of 30 the table is fixed at 2 + 120 = 122 pixels.
    m_lines->resizeRowsToContents();
    int height = 2 * m_lines->frameWidth();
    for (int row = 0; row < m_lines->rowCount(); ++row)
        height += m_lines->rowHeight(row);
    m_lines->setFixedHeight(height);
    return m_lines;
}

QWidget* InvoiceDetailsDialog::buildTotals(QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("invoiceTotals"));
    // The #invoiceTotals selector limits the tint and the rounded corners to the box itself;
    // without a selector the rule would also apply to the labels inside it.
    box->setStyleSheet(QStringLiteral("#invoiceTotals { background: %1; border-radius: 8px; }")
                           .arg(AppTheme::css(AppTheme::withAlpha(feesparts::kAccent, 15))));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);
    column->addWidget(
        feesparts::profileRow(QStringLiteral("Total Invoice Charges:"), m_invoice.formattedTotal(), box));
    column->addWidget(
        feesparts::profileRow(QStringLiteral("Already Collected:"), m_invoice.formattedPaid(), box));
    column->addSpacing(4);
    column->addWidget(dialogchrome::divider(box));
    column->addSpacing(4);
    // Uses owedText instead of the bare balance, here and in showPaper, so that both give a
    // settled or cancelled invoice the same wording.
    column->addWidget(
        feesparts::profileRow(QStringLiteral("Outstanding Balance Due:"), owedText(m_invoice), box));
    return box;
}

// The copy is replaced first because the lines below read the new status and amounts from it. Five
// labels are then rewritten; the line table, the dates and the total charges keep what they showed
// at opening. The admission number now comes from the student record and not from the invoice.
void InvoiceDetailsDialog::showPaper(const InvoicePaper& paper) {
    m_invoice = paper.invoice;
    setValue(this, QStringLiteral("Admission Number"),
             feedocuments::orUnknown(paper.student.admissionNumber));
    setValue(
        this, QStringLiteral("Class & Section"),
        feedocuments::orUnknown(documents::classAndSection(paper.student.className, paper.student.section)));
    setValue(this, QStringLiteral("Lifecycle Status"), display::statusWords(m_invoice.status.code()));
    setValue(this, QStringLiteral("Already Collected:"), m_invoice.formattedPaid());
    setValue(this, QStringLiteral("Outstanding Balance Due:"), owedText(m_invoice));
    // The collect button is not created in this class, so it is looked up by name and may be
    // absent. It is only ever hidden here, never shown again.
    if (!m_invoice.isCollectable()) {
        if (auto* collect = findChild<QPushButton*>(QStringLiteral("collectPaymentNow")))
            collect->hide();
    }
}
