/*
 * Lays out school documents as PDF: fee receipts, fee invoices, three-part bank slips, exam result
 * cards and attendance summaries. For each one, a body function turns the print record into a tree
 * of layout elements, and a public function renders that tree into a new Document and returns its
 * bytes. Attendance goes through the flowing renderer with a header and footer, the others through
 * the single-page one. The coroutine versions only wrap these functions. Parts that do not apply
 * are passed as null elements, so gaps are made null together with the text they belong to.
 */
#include "features/productivity/services/DocumentPrintingService.h"

#include "features/productivity/services/DocumentBlocks.h"

using namespace pdf;
using namespace documents;

namespace {

constexpr Insets kPortraitMargins = Insets::all(kPortraitMargin);
// Narrower than the portrait margins because three slips share the width: a landscape A4 page of
// 297 mm keeps 277 mm, about 92 mm for each slip before the separators.
constexpr Insets kChallanMargins = Insets::all(millimetres(10));
constexpr Insets kSummaryMargins = Insets::all(millimetres(18));

// Either line is left out when its name is empty, so a school without a campus gets a one-line
// heading.
ElementPtr schoolHeading(const QString& schoolName, const QString& campusName, double titleSize = 18) {
    return column(
        {optionalLine(schoolName, {titleSize, true}), optionalLine(campusName, {11, false, colors::kLabel})},
        CrossAlign::Start);
}

// Gives one row per item, in the order of the record. The figures carry no currency; the invoice
// and receipt table names it in its heading instead.
std::vector<TableRow> itemRows(const QList<FeeReceiptItem>& items, int decimals) {
    std::vector<TableRow> rows;
    rows.reserve(items.size());
    for (const FeeReceiptItem& item : items)
        rows.push_back({{item.description, formatFigure(item.amount, decimals)}});
    return rows;
}

// Shared by the receipt and the invoice, which differ only in the first heading. The amount column
// is fixed at 120 and the description column has no set width.
ElementPtr itemTable(const QString& heading, const QList<FeeReceiptItem>& items) {
    return table({{std::nullopt, Align::Left}, {120.0, Align::Right}},
                 std::vector<TableCell>{heading, QStringLiteral("Amount (PKR)")}, itemRows(items, 2));
}

// ---- Fee receipt ----

ElementPtr receiptBody(const FeeReceiptPrintData& d) {
    // The duplicate mark and the gap above it hang on the same flag, so an original receipt has no
    // blank space under its title.
    const ElementPtr title = column(
        {titleBox(text(QStringLiteral("FEE PAYMENT RECEIPT"), {11, true, colors::kGreen}), colors::kGreen),
         d.isDuplicate ? vgap(4) : nullptr,
         d.isDuplicate ? text(QStringLiteral("DUPLICATE / REPRINT"), {9, true, colors::kRed}) : nullptr},
        CrossAlign::End);
    const ElementPtr details = informationBox(
        row({column({labelValue(QStringLiteral("Receipt Number:"), d.receiptNumber, 9, true),
                     labelValue(QStringLiteral("Invoice Number:"), d.invoiceNumber),
                     labelValue(QStringLiteral("Payment Date:"), formatDateTime(d.paymentDate)),
                     labelValue(QStringLiteral("Payment Method:"), d.paymentMethod)},
                    CrossAlign::Start),
             column({labelValue(QStringLiteral("Student Name:"), d.studentName, 9, true),
                     labelValue(QStringLiteral("Admission Number:"), d.admissionNumber),
                     labelValue(QStringLiteral("Class & Section:"), classAndSection(d.className, d.section)),
                     labelValue(QStringLiteral("Billing Period:"), d.billingPeriod)},
                    CrossAlign::Start)},
            MainAlign::SpaceBetween),
        12);
    // The amounts are printed as the record gives them; nothing is added up or checked here. The
    // balance line depends on whether a balance is present, not on its size, so a balance of zero
    // still prints.
    const ElementPtr totals = totalsBlock({
        summaryRow(QStringLiteral("Subtotal:"), formatAmount(d.subtotal, 2)),
        rule(1),
        summaryRow(QStringLiteral("Total Payable:"), formatAmount(d.totalPayable, 2), {}, 9, true),
        summaryRow(QStringLiteral("Amount Paid:"), formatAmount(d.amountPaid, 2), colors::kGreen, 9, true),
        d.balance
            ? summaryRow(QStringLiteral("Remaining Balance:"), formatAmount(*d.balance, 2), kBlack, 9, true)
            : nullptr,
    });
    // One flag governs both the gap and the notes line, so a receipt without notes keeps no empty
    // band above the signatures.
    const bool hasNotes = !d.notes.isEmpty();
    // The flexible element stands between the content and the signatures to take up the spare
    // height, which keeps the signatures and the closing line at the foot of the page however few
    // items there are.
    return column({
        headerLine(schoolHeading(d.schoolName, d.campusName), title),
        rule(1.5),
        vgap(12),
        details,
        vgap(16),
        text(QStringLiteral("Payment Breakdown"), {12, true}),
        vgap(6),
        itemTable(QStringLiteral("Item Description"), d.items),
        vgap(12),
        totals,
        hasNotes ? vgap(12) : nullptr,
        hasNotes ? text(QStringLiteral("Notes: ") + d.notes, {9, false, colors::kLabel}) : nullptr,
        flexible(),
        row({signatureBlock(QStringLiteral("Cashier / Accounts Officer")),
             signatureBlock(QStringLiteral("Official Stamp / Authorized Seal"))},
            MainAlign::SpaceBetween),
        vgap(12),
        text(QStringLiteral(
                 "This computerized receipt is valid subject to realization of cheque / payment. Vantora "
                 "ERP."),
             {8, false, colors::kFooter}, Align::Center),
    });
}

// ---- Fee invoice ----

// The mark of an invoice nothing is payable on, printed where a reader looks for the amount.
QString standingMark(InvoiceStanding standing) {
    // The switch has no default, so a compiler that checks enum switches can point out a newly
    // added standing. Payable leaves the switch and gives an empty text.
    switch (standing) {
    case InvoiceStanding::Cancelled:
        return QStringLiteral("CANCELLED \u2014 NOT PAYABLE");
    case InvoiceStanding::Paid:
        return QStringLiteral("PAID \u2014 NOTHING PAYABLE");
    case InvoiceStanding::Payable:
        break;
    }
    return {};
}

// Everything except Paid comes out red, Payable included; callers ask for this colour only after
// finding that the invoice is not payable.
Color standingColour(InvoiceStanding standing) {
    return standing == InvoiceStanding::Paid ? colors::kGreen : colors::kRed;
}

// The dates arrive already formatted, so this function and the slips print exactly the text that
// the public function made.
ElementPtr invoiceBody(const FeeInvoicePrintData& d, const QString& issueDate, const QString& dueDate) {
    // This one test decides three things that must agree: the mark under the title, the net due
    // line and the bank instructions.
    const bool payable = d.standing == InvoiceStanding::Payable;
    const ElementPtr details =
        row({column({labelValue(QStringLiteral("Invoice Number:"), d.invoiceNumber, 9, true),
                     labelValue(QStringLiteral("Issue Date:"), issueDate),
                     labelValue(QStringLiteral("Due Date:"), dueDate, 9, true),
                     labelValue(QStringLiteral("Billing Period:"), d.billingPeriod)},
                    CrossAlign::Start),
             column({labelValue(QStringLiteral("Student Name:"), d.studentName, 9, true),
                     labelValue(QStringLiteral("Admission Number:"), d.admissionNumber),
                     labelValue(QStringLiteral("Class & Section:"), classAndSection(d.className, d.section))},
                    CrossAlign::Start)},
            MainAlign::SpaceBetween);
    // Discount and paid-to-date lines appear only for amounts above zero. The record holds the
    // discount as a positive amount and it is negated for print, so 50.00 shows as "-PKR 50.00".
    // When nothing is payable, words replace the net due amount, whatever the record holds there.
    const ElementPtr totals = totalsBlock({
        summaryRow(QStringLiteral("Subtotal:"), formatAmount(d.subtotal, 2)),
        d.discount.isPositive()
            ? summaryRow(QStringLiteral("Discount / Concession:"), formatAmount(-d.discount, 2))
            : nullptr,
        rule(1),
        summaryRow(QStringLiteral("Total Payable:"), formatAmount(d.totalPayable, 2), {}, 9, true),
        d.paidToDate.isPositive() ? summaryRow(QStringLiteral("Paid to Date:"), formatAmount(d.paidToDate, 2))
                                  : nullptr,
        payable
            ? summaryRow(QStringLiteral("Net Due Balance:"), formatAmount(d.netDue, 2), colors::kRed, 9, true)
            : summaryRow(QStringLiteral("Net Due Balance:"), QStringLiteral("Nothing payable"),
                         standingColour(d.standing), 9, true),
    });
    // Stays null unless a bank is named and the invoice is payable, so a paid or cancelled invoice
    // never asks for a deposit. The gap of 16 and the notice live inside the same element and
    // vanish with it.
    ElementPtr bankBox;
    if (d.bankName && payable) {
        // A bank name alone is enough to print this line; a missing account number or IBAN shows
        // as "N/A".
        const QString bankLine = QStringLiteral("Bank: ") + *d.bankName + QStringLiteral(" \u00B7 A/C: ") +
                                 d.accountNumber.value_or(QStringLiteral("N/A")) +
                                 QStringLiteral(" \u00B7 IBAN: ") + d.iban.value_or(QStringLiteral("N/A"));
        bankBox = column(
            {vgap(16), informationBox(column({text(QStringLiteral("Bank Deposit Instructions:"), {9, true}),
                                              vgap(2), text(bankLine, {8}),
                                              d.notice ? text(QStringLiteral("Notice: ") + *d.notice,
                                                              {8, false, colors::kRed})
                                                       : nullptr}),
                                      10, 4)});
    }
    // For a payable invoice both the gap and the mark are null, which leaves the title box alone
    // in the column.
    const ElementPtr title =
        column({titleBox(text(QStringLiteral("FEE INVOICE"), {11, true}), colors::kSlate),
                payable ? nullptr : vgap(4),
                payable ? nullptr : text(standingMark(d.standing), {11, true, standingColour(d.standing)})},
               CrossAlign::End);
    return column({
        headerLine(schoolHeading(d.schoolName, d.campusName), title),
        rule(1.5),
        vgap(12),
        details,
        vgap(16),
        itemTable(QStringLiteral("Particulars"), d.items),
        vgap(12),
        totals,
        bankBox,
        flexible(),
        row({text(QStringLiteral("Authorized Officer"), {9}),
             text(QStringLiteral("Accountant Signature"), {9})},
            MainAlign::SpaceBetween),
    });
}

// ---- Bank challan ----

ElementPtr challanSlip(const FeeInvoicePrintData& d, const QString& copyLabel, const QString& dueDate) {
    // A slip that is not payable carries its mark near the top, with a rule of its own, and says
    // "Nothing" where the amount would stand.
    const bool payable = d.standing == InvoiceStanding::Payable;
    // Depends on the bank name alone, so unlike the invoice's deposit box it also prints on paid
    // and cancelled slips. The rule under it is part of the same element and goes when the bank is
    // unknown.
    ElementPtr bankLine;
    if (d.bankName) {
        bankLine = column(
            {text(*d.bankName + QStringLiteral(" \u00B7 A/C: ") + d.accountNumber.value_or(QString()), {7}),
             rule(0.5)});
    }
    // A slip has about a third of the page's width, so its table uses a smaller font and a light
    // grid.
    TableStyle linesStyle;
    linesStyle.fontSize = 6;
    linesStyle.grid = colors::kBoxBorder;
    // There is no heading row, and amounts are written without decimals to fit a column of 35.
    const ElementPtr lines = table({{std::nullopt, Align::Left}, {35.0, Align::Right}}, std::nullopt,
                                   itemRows(d.items, 0), linesStyle);
    // The side inset of 4 keeps the text off the separators. The flexible element before the
    // signature row needs a slip that is given the full page height, which the stretching row in
    // challanBody provides.
    return box(
        column({
            optionalLine(d.schoolName, {10, true}, Align::Center),
            optionalLine(d.campusName, {7}, Align::Center),
            vgap(2),
            aligned(box(text(copyLabel, {8, true}), {{4, 1, 4, 1}, colors::kHeadingFill}), Align::Center),
            rule(0.5),
            payable ? nullptr
                    : text(standingMark(d.standing), {9, true, standingColour(d.standing)}, Align::Center),
            payable ? nullptr : rule(0.5),
            bankLine,
            labelValue(QStringLiteral("Challan #:"), d.invoiceNumber, 7, true),
            labelValue(QStringLiteral("Due Date:"), dueDate, 7, true),
            labelValue(QStringLiteral("Student:"), d.studentName, 7),
            labelValue(QStringLiteral("Adm #:"), d.admissionNumber, 7),
            labelValue(QStringLiteral("Class:"), classAndSection(d.className, d.section), 7),
            labelValue(QStringLiteral("Month:"), d.billingPeriod, 7),
            vgap(4),
            lines,
            vgap(4),
            payable ? summaryRow(QStringLiteral("Payable by Due Date:"), formatAmount(d.totalPayable, 0), {},
                                 7, true)
                    : summaryRow(QStringLiteral("Payable by Due Date:"), QStringLiteral("Nothing"),
                                 standingColour(d.standing), 7, true),
            d.notice ? text(*d.notice, {6, false, colors::kRed}) : nullptr,
            flexible(),
            row({text(QStringLiteral("Depositor Sig."), {6}), text(QStringLiteral("Bank Teller Sig."), {6})},
                MainAlign::SpaceBetween),
        }),
        {Insets::symmetric(4, 0)});
}

// Builds the same slip three times with only the copy label changed. Equal weights give the slips
// equal widths after the two rigid separators, and stretching gives them equal height, so their
// signature rows line up.
ElementPtr challanBody(const FeeInvoicePrintData& d, const QString& dueDate) {
    const auto separator = [] { return rigid(verticalRule(1, colors::kGrid, 6)); };
    return row({weighted(challanSlip(d, QStringLiteral("BANK COPY"), dueDate), 1), separator(),
                weighted(challanSlip(d, QStringLiteral("SCHOOL COPY"), dueDate), 1), separator(),
                weighted(challanSlip(d, QStringLiteral("STUDENT COPY"), dueDate), 1)},
               MainAlign::Start, CrossAlign::Stretch);
}

// ---- Exam result card ----

ElementPtr resultCardBody(const ExamResultCardPrintData& d) {
    // Computed once and used both in the totals row and in the summary box, so the two cannot
    // disagree.
    const double percentage = d.percentage();
    // The session is tested before its label is added: "Session: " on its own is not empty, so
    // optionalLine would otherwise print a label with no value.
    const ElementPtr left = column(
        {optionalLine(d.schoolName, {18, true}), optionalLine(d.campusName, {11, false, colors::kLabel}),
         optionalLine(d.session.isEmpty() ? QString() : QStringLiteral("Session: ") + d.session,
                      {9, false, colors::kFooter})},
        CrossAlign::Start);
    const ElementPtr title = titleBox(
        column({text(QStringLiteral("EXAMINATION RESULT CARD"), {10, true, colors::kIndigo}, Align::Right),
                text(d.examName, {9}, Align::Right)},
               CrossAlign::End),
        colors::kIndigo, 5);
    const ElementPtr details = informationBox(
        row({labelValue(QStringLiteral("Student Name:"), d.studentName, 9, true),
             labelValue(QStringLiteral("Roll Number:"), d.rollNumber),
             labelValue(QStringLiteral("Admission #:"), d.admissionNumber),
             labelValue(QStringLiteral("Class & Section:"), classAndSection(d.className, d.section))},
            MainAlign::SpaceBetween),
        10);

    std::vector<TableRow> rows;
    // The extra place is for the totals row added after the subjects.
    rows.reserve(d.subjects.size() + 1);
    for (const ExamSubjectResult& s : d.subjects) {
        // Marks are compared before rounding, and only a mark strictly below the pass mark turns
        // red. With a pass mark of 33, exactly 33 stays plain, while 32.6 prints as 33 but in red.
        const std::optional<Color> obtainedColor =
            s.obtainedMarks < s.passingMarks ? std::optional<Color>(colors::kRed) : std::nullopt;
        rows.push_back(
            {{s.subject, formatWhole(s.maxMarks), formatWhole(s.passingMarks),
              TableCell(formatWhole(s.obtainedMarks), std::nullopt, obtainedColor), s.grade, s.remarks}});
    }
    // This row needs the same six cells as a subject row. Pass marks and grades have no total and
    // show "-", and the overall percentage takes the remarks place, centred by its own setting
    // because that column is left-aligned.
    rows.push_back({{QStringLiteral("Total Marks"), formatWhole(d.totalMaxMarks()), QStringLiteral("-"),
                     formatWhole(d.totalObtainedMarks()), QStringLiteral("-"),
                     TableCell(formatPercent(percentage), Align::Center)},
                    colors::kTotalsFill,
                    true});
    // The five fixed columns take 340 together and the subject column has no set width. The order
    // here must match the headings and the cells of every row above.
    const ElementPtr subjects =
        table({{std::nullopt, Align::Left},
               {70.0, Align::Center},
               {60.0, Align::Center},
               {70.0, Align::Center},
               {50.0, Align::Center},
               {90.0, Align::Left}},
              std::vector<TableCell>{QStringLiteral("Subject"), QStringLiteral("Max Marks"),
                                     QStringLiteral("Passing"), QStringLiteral("Obtained"),
                                     QStringLiteral("Grade"), QStringLiteral("Remarks")},
              std::move(rows));

    // Printed even when there are no comments, so the box beside the summary keeps its place.
    const ElementPtr comments =
        box(column({text(QStringLiteral("Teacher Comments & Observations:"), {9, true}), vgap(4),
                    text(d.teacherComments, {9})}),
            {Insets::all(10), std::nullopt, colors::kBoxBorder, 1, 4});
    const ElementPtr summary =
        informationBox(column({labelValue(QStringLiteral("Overall Percentage:"), formatPercent(percentage)),
                               labelValue(QStringLiteral("Final Grade:"), QStringLiteral("-"))}),
                       10, 4);

    // The comments and the summary share the width left by the 12 gap in the ratio 6 to 4, so 470
    // would split into 282 and 188. The grading line at the foot is fixed text; each subject's
    // grade is printed as the record gives it and is not worked out from that scale.
    return column({
        headerLine(left, title),
        rule(1.5),
        vgap(12),
        details,
        vgap(16),
        text(QStringLiteral("Subject-wise Performance"), {12, true}),
        vgap(6),
        subjects,
        vgap(16),
        row({weighted(comments, 6), rigid(hgap(12)), weighted(summary, 4)}),
        flexible(),
        row({signatureBlock(QStringLiteral("Class Teacher")),
             signatureBlock(QStringLiteral("Controller of Examinations")),
             signatureBlock(QStringLiteral("Principal / Headmistress"))},
            MainAlign::SpaceBetween),
        vgap(12),
        text(QStringLiteral(
                 "Grading System: A+ (90%+), A (80-89%), B (70-79%), C (60-69%), D (50-59%), F (<50%)."),
             {8, false, colors::kFooter}, Align::Center),
    });
}

// ---- Attendance summary ----

// A late student came to school: a late day counts as attended, as a present one does. A row whose
// student has no counted days (a line the register holds no mark for) has no percentage: it prints
// "-" and stays out of the average and the student count, rather than dividing by zero.
std::optional<double> attendancePercent(const AttendanceSummaryStudentRow& row) {
    // Zero and negative day counts both give no percentage, so the division below has a positive
    // divisor.
    if (row.totalDays <= 0)
        return std::nullopt;
    // Leave and absence do not count as attended: 18 present and 2 late out of 25 days give 80.
    // The casts keep the division in reals, where whole numbers would give 0.
    return static_cast<double>(row.present + row.late) / static_cast<double>(row.totalDays) * 100;
}

// One colour serves both the figure and the border, so each box reads as a unit.
ElementPtr kpiBox(const QString& label, const QString& value, Color color) {
    return box(column({text(value, {14, true, color}, Align::Center),
                       text(label, {8, false, colors::kLabel}, Align::Center)},
                      CrossAlign::Center),
               {Insets::symmetric(14, 8), std::nullopt, color, 1, 4});
}

ElementPtr attendanceBody(const AttendanceSummaryPrintData& d) {
    std::vector<TableRow> rows;
    rows.reserve(d.rows.size());
    // The average is the mean of the students' percentages, not of all days pooled. A student with
    // 1 of 2 days and one with 10 of 10 average 75%, although 11 of 12 days were attended.
    double percentSum = 0;
    qsizetype counted = 0;
    for (const AttendanceSummaryStudentRow& r : d.rows) {
        const std::optional<double> percent = attendancePercent(r);
        // Starts as the dash for a student without counted days and is replaced only when there is
        // a percentage.
        TableCell percentCell(QStringLiteral("-"));
        if (percent) {
            percentSum += *percent;
            ++counted;
            // The colour follows the unrounded value: 75 is green, while 74.96 prints as 75.0% and
            // is still red.
            percentCell = TableCell(formatPercent(*percent), std::nullopt,
                                    *percent >= 75 ? colors::kGreen : colors::kRed);
        }
        rows.push_back({{r.rollNumber, r.admissionNumber, r.studentName, QString::number(r.present),
                         QString::number(r.absent), QString::number(r.late), QString::number(r.leave),
                         std::move(percentCell)}});
    }
    // With no counted student the division is skipped and a fixed "0%" stands in.
    const QString average =
        counted > 0 ? formatPercent(percentSum / static_cast<double>(counted)) : QStringLiteral("0%");

    const ElementPtr figures =
        row({kpiBox(QStringLiteral("Working Days"), QString::number(d.workingDays), colors::kSlate),
             kpiBox(QStringLiteral("Total Students"), QString::number(counted), colors::kTeal),
             kpiBox(QStringLiteral("Average Attendance"), average, colors::kGreen)},
            MainAlign::SpaceBetween);
    // The fixed columns add up to 300, leaving the student name as the one column without a set
    // width. Each row must supply its eight cells in this order.
    const ElementPtr students =
        table({{40.0, Align::Left},
               {65.0, Align::Left},
               {std::nullopt, Align::Left},
               {35.0, Align::Center},
               {35.0, Align::Center},
               {35.0, Align::Center},
               {35.0, Align::Center},
               {55.0, Align::Right}},
              std::vector<TableCell>{QStringLiteral("Roll #"), QStringLiteral("Admission #"),
                                     QStringLiteral("Student Name"), QStringLiteral("Present"),
                                     QStringLiteral("Absent"), QStringLiteral("Late"),
                                     QStringLiteral("Leave"), QStringLiteral("Attendance %")},
              std::move(rows));
    // There is no flexible element here, unlike in the single-page bodies, since this content may
    // run over several pages.
    return column({figures, vgap(12), students});
}

} // namespace

QByteArray DocumentPrintingService::feeReceiptPdf(const FeeReceiptPrintData& data) {
    Document document;
    renderSinglePage(document, kA4Portrait, kPortraitMargins, receiptBody(data));
    return document.toBytes();
}

// Both forms come from the same record. The slips show no issue date, so only the invoice body
// receives it, and they go side by side on a landscape page.
QByteArray DocumentPrintingService::feeInvoicePdf(const FeeInvoicePrintData& data, bool asChallan) {
    const QString issueDate = formatDate(data.issueDate);
    const QString dueDate = formatDate(data.dueDate);
    Document document;
    if (asChallan)
        renderSinglePage(document, kA4Landscape, kChallanMargins, challanBody(data, dueDate));
    else
        renderSinglePage(document, kA4Portrait, kPortraitMargins, invoiceBody(data, issueDate, dueDate));
    return document.toBytes();
}

QByteArray DocumentPrintingService::examResultCardPdf(const ExamResultCardPrintData& data) {
    Document document;
    renderSinglePage(document, kA4Portrait, kPortraitMargins, resultCardBody(data));
    return document.toBytes();
}

QByteArray DocumentPrintingService::attendanceSummaryPdf(const AttendanceSummaryPrintData& data) {
    const QString period = QStringLiteral("Period: ") + formatDate(data.fromDate) + QStringLiteral(" to ") +
                           formatDate(data.toDate);
    // The rule and the gap of 6 belong to the header, so the table is set apart from it on every
    // page and not just the first.
    const ElementPtr header = column(
        {headerLine(column({optionalLine(data.schoolName, {16, true}),
                            text(QStringLiteral("Attendance Analytics & Summary Report"),
                                 {10, false, colors::kLabel})},
                           CrossAlign::Start),
                    column({text(QStringLiteral("Class: ") + classAndSection(data.className, data.section),
                                 {11, true}, Align::Right),
                            text(period, {8}, Align::Right)},
                           CrossAlign::End)),
         rule(1), vgap(6)});
    // The header is the same on each page, so it is built once and the lambda holds its own copy
    // of the pointer and ignores the page numbers.
    const auto pageHeader = [header](int, int) { return header; };
    // The footer has to be built anew for each page because its text changes, for example "Page 2
    // of 5".
    const auto pageFooter = [](int page, int pages) {
        const TextStyle style{8, false, colors::kFooter};
        return row({text(QStringLiteral("Vantora School ERP"), style),
                    text(QStringLiteral("Page %1 of %2").arg(page).arg(pages), style)},
                   MainAlign::SpaceBetween);
    };
    Document document;
    renderFlow(document, kA4Portrait, kSummaryMargins, pageHeader, pageFooter, attendanceBody(data));
    return document.toBytes();
}

// The record is taken by value so that the coroutine owns its copy. Nothing is awaited inside, so
// the whole build runs on the calling thread without yielding; the other three wrappers work
// alike.
QCoro::Task<QByteArray> DocumentPrintingService::generateFeeReceiptPdf(FeeReceiptPrintData data) const {
    co_return feeReceiptPdf(data);
}

QCoro::Task<QByteArray> DocumentPrintingService::generateFeeInvoicePdf(FeeInvoicePrintData data,
                                                                       bool asChallan) const {
    co_return feeInvoicePdf(data, asChallan);
}

QCoro::Task<QByteArray>
DocumentPrintingService::generateExamResultCardPdf(ExamResultCardPrintData data) const {
    co_return examResultCardPdf(data);
}

QCoro::Task<QByteArray>
DocumentPrintingService::generateAttendanceSummaryPdf(AttendanceSummaryPrintData data) const {
    co_return attendanceSummaryPdf(data);
}
