// Time to build printed documents. Targets: a fee receipt under 5 ms, a 2,000-row attendance
// summary under 200 ms. Each iteration builds one complete document; the reported time is per
// document.
#include "features/productivity/services/DocumentPrintingService.h"

#include <benchmark/benchmark.h>

namespace {

// Everything varies with the number alone, so the same number gives the same receipt. The money
// fields agree with each other: 14,000 payable less 12,500 paid leaves 1,500. Even numbers are
// marked as duplicates, so a run of consecutive numbers prints both kinds equally.
FeeReceiptPrintData receipt(int number) {
    FeeReceiptPrintData data{.schoolName = QStringLiteral("Green Valley High School"),
                             .campusName = QStringLiteral("Main Campus"),
                             .receiptNumber = QStringLiteral("RCP-%1").arg(number),
                             .invoiceNumber = QStringLiteral("INV-%1").arg(number),
                             .studentName = QStringLiteral("Student %1").arg(number),
                             .admissionNumber = QStringLiteral("ADM-%1").arg(number),
                             .className = QStringLiteral("Grade 7"),
                             .section = QStringLiteral("B"),
                             .paymentDate = QDateTime(QDate(2026, 3, 3), QTime(14, 5)),
                             .billingPeriod = QStringLiteral("March 2026"),
                             .subtotal = Money::fromMajor(14000),
                             .totalPayable = Money::fromMajor(14000),
                             .amountPaid = Money::fromMajor(12500),
                             .balance = Money::fromMajor(1500),
                             .paymentMethod = QStringLiteral("Cash"),
                             .notes = QStringLiteral("Paid at the counter"),
                             .isDuplicate = number % 2 == 0};
    // Six lines of 150,075 to 150,080 minor units, so no two amounts on a receipt are equal. The
    // totals above are set by hand and are not summed from these.
    for (int i = 0; i < 6; ++i)
        data.items.push_back({QStringLiteral("Fee line %1").arg(i), Money::fromMinor(150075 + i)});
    return data;
}

AttendanceSummaryPrintData summary(int rows) {
    AttendanceSummaryPrintData data{.schoolName = QStringLiteral("Green Valley High School"),
                                    .className = QStringLiteral("Grade 7"),
                                    .section = QStringLiteral("B"),
                                    .fromDate = QDateTime(QDate(2026, 3, 1), QTime()),
                                    .toDate = QDateTime(QDate(2026, 3, 31), QTime()),
                                    .workingDays = 22};
    data.rows.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        // The counts cycle with different periods, so neighbouring rows differ. Row 8 gets roll
        // number "09" and the counts 22, 14, 3, 2 and 0. The padding is a minimum width of two, so
        // row 99 prints "100" uncut.
        data.rows.push_back({QStringLiteral("Student Number %1").arg(i),
                             QStringLiteral("%1").arg(i + 1, 2, 10, QChar(u'0')),
                             QStringLiteral("ADM-%1").arg(1000 + i), 22, 22 - i % 9, i % 5, i % 3, i % 2});
    }
    return data;
}

void BM_FeeReceipt(benchmark::State& state) {
    std::vector<FeeReceiptPrintData> records;
    // Built before the timed loop, so filling in the records does not count towards the time per
    // receipt.
    for (int i = 0; i < 1000; ++i)
        records.push_back(receipt(i));
    std::size_t next = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // With 1,000 records and 1,000 iterations each record is printed once; the modulo only
        // matters if the iteration count is raised above the number of records.
        const QByteArray pdf = DocumentPrintingService::feeReceiptPdf(records[next++ % records.size()]);
        bytes += static_cast<std::size_t>(pdf.size());
        benchmark::DoNotOptimize(pdf.constData());
    }
    // An average over the run, read after the loop, when iterations() holds the number completed.
    state.counters["bytes/doc"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FeeReceipt)->Iterations(1000)->Unit(benchmark::kMillisecond);

void BM_AttendanceSummary(benchmark::State& state) {
    // The row count comes from Arg(2000) below. One summary is built untimed and printed again in
    // each iteration.
    const AttendanceSummaryPrintData data = summary(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QByteArray pdf = DocumentPrintingService::attendanceSummaryPdf(data);
        benchmark::DoNotOptimize(pdf.constData());
    }
}
BENCHMARK(BM_AttendanceSummary)->Arg(2000)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
