/*
 * Lays out a payment as a tree of elements and renders it onto a single page, returned as PDF
 * bytes. Both public functions take the same values, have the body built by a helper in the
 * unnamed namespace and pass it to the renderer with their own page size and margins. The roll's
 * page is measured from the body first; the voucher's page is fixed and its body spreads over it.
 */
#include "features/fees/services/ReceiptDocuments.h"

#include "core/network/ApiConstants.h"
#include "core/utils/Bracketed.h"
#include "features/productivity/services/DocumentBlocks.h"

using namespace pdf;
using namespace documents;

namespace receiptdocuments {

namespace {

constexpr Color kGrey = Color::rgb(0x616161);
constexpr Color kFooterGrey = Color::rgb(0x757575);

ElementPtr centred(const QString& line, TextStyle style) {
    return text(line, style, Align::Center);
}

// One column, in the order printed. Without a class name the class line is a null child, so no
// "Class:" label appears with nothing after it.
ElementPtr thermalBody(const ReceiptPrintValues& v) {
    const QString host = ApiConstants::cloudHost();
    // Gives the detail rows one common look; the total calls summaryRow itself, with 10 and true
    // in place of 9 and false, to stand out.
    const auto line = [](const QString& label, const QString& value) {
        return summaryRow(label, value, {}, 9, false);
    };
    return column({
        centred(v.schoolName, {13, true}),
        vgap(2),
        centred(QStringLiteral("FEE PAYMENT RECEIPT"), {10, true}),
        centred(QStringLiteral("Vantora School ERP - Fee Counter"), {7, false, kGrey}),
        vgap(4),
        rule(0.5),
        line(QStringLiteral("Receipt #:"), v.paymentNumber),
        line(QStringLiteral("Date:"), formatDateTime(v.paymentDate)),
        line(QStringLiteral("Student:"), v.studentName),
        line(QStringLiteral("Student No:"), v.studentNumber),
        v.className.isEmpty() ? nullptr : line(QStringLiteral("Class:"), v.className),
        line(QStringLiteral("Payment Mode:"), v.paymentMethodLabel.toUpper()),
        rule(0.5),
        summaryRow(QStringLiteral("Total Paid:"), formatAmount(v.amount, 2), {}, 10, true),
        rule(0.5),
        vgap(2),
        centred(QStringLiteral("Cashier: ") + v.cashierName, {8}),
        vgap(4),
        centred(QStringLiteral("Computer Generated Receipt"), {7, false, kGrey}),
        centred(QStringLiteral("Recorded on ") + host, {7, false, kGrey}),
    });
}

ElementPtr signature(const QString& caption) {
    return column({sized(rule(1, kBlack, 1), 150), vgap(4), text(caption, {9}, Align::Center)},
                  CrossAlign::Center);
}

ElementPtr voucherBody(const ReceiptPrintValues& v) {
    const QString host = ApiConstants::cloudHost();
    // Formatted once and used for both the fee line and the total, so the two cannot differ: the
    // table shows one payment, not a breakdown of the invoice.
    const QString amount = formatAmount(v.amount, 2);
    const ElementPtr header =
        row({column({text(v.schoolName, {18, true}),
                     text(QStringLiteral("Official Fee Collection Receipt"), {12, false, kGrey}),
                     text(bracketed(QStringLiteral("Vantora School ERP"), host), {9, false, kFooterGrey})},
                    CrossAlign::Start),
             column({text(QStringLiteral("Receipt #: ") + v.paymentNumber, {12, true}, Align::Right),
                     text(QStringLiteral("Date: ") + formatDateTime(v.paymentDate), {10}, Align::Right)},
                    CrossAlign::End)},
            MainAlign::SpaceBetween);
    // The gap and the class text are null together, so a student without a class leaves no blank
    // space under the name.
    const ElementPtr student = box(
        row({column({text(QStringLiteral("Student: ") + v.studentName, {12, true}),
                     v.className.isEmpty() ? nullptr : vgap(4),
                     v.className.isEmpty() ? nullptr : text(QStringLiteral("Class: ") + v.className, {10})},
                    CrossAlign::Start),
             column({text(QStringLiteral("Student Number: ") + v.studentNumber, {11}, Align::Right), vgap(4),
                     text(QStringLiteral("Payment Mode: ") + v.paymentMethodLabel.toUpper(), {10},
                          Align::Right)},
                    CrossAlign::End)},
            MainAlign::SpaceBetween),
        {Insets::all(10), std::nullopt, colors::kGrid, 1, 6});
    TableStyle grid;
    grid.fontSize = 9;
    grid.cellPadding = 6;
    grid.gridWidth = 0.5;
    grid.grid = colors::kGrid;
    grid.headerFill = colors::kHeadingFill;
    const ElementPtr lines =
        table({{std::nullopt, Align::Left}, {std::nullopt, Align::Right}},
              std::vector<TableCell>{QStringLiteral("Description"), QStringLiteral("Amount (PKR)")},
              {{{QStringLiteral("Tuition & Academic Term Fee Payment"), amount}},
               {{QStringLiteral("Total Amount Paid"), amount}, colors::kTotalsFill, true}},
              grid);
    // The flexible element takes up the height left over on the fixed page, which pushes the
    // signatures and the closing note to the foot. The thermal body has none, because its page is
    // only as tall as its content.
    return column({
        header,
        rule(1.5),
        vgap(12),
        student,
        vgap(16),
        lines,
        vgap(24),
        flexible(),
        row({signature(bracketed(QStringLiteral("Cashier / Accountant"), v.cashierName)),
             signature(QStringLiteral("Parent / Depositor Signature"))},
            MainAlign::SpaceBetween),
        vgap(12),
        text(QStringLiteral("This is a computer generated receipt of a payment recorded on ") + host +
                 QStringLiteral("."),
             {8, false, kFooterGrey}, Align::Center),
    });
}

} // namespace

QByteArray thermalReceipt(const ReceiptPrintValues& values) {
    const ElementPtr body = thermalBody(values);
    // Measured at the width the body will be drawn in: 226.77 less two margins of 11.34 is 204.09.
    // A body 300 high gives a page of 322.68. Width and margins must match those passed to
    // renderSinglePage, or lines could wrap differently from what was measured and no longer fit
    // the height.
    const double height = body->heightFor(kThermalWidth - 2 * kThermalMargin) + 2 * kThermalMargin;
    Document document;
    renderSinglePage(document, QSizeF(kThermalWidth, height), Insets::all(kThermalMargin), body);
    return document.toBytes();
}

QByteArray a4Voucher(const ReceiptPrintValues& values) {
    Document document;
    renderSinglePage(document, kA4Portrait, Insets::all(kVoucherMargin), voucherBody(values));
    return document.toBytes();
}

} // namespace receiptdocuments
