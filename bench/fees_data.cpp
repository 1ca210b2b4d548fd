// Fee data from the wire to the screen's models and to the invoices sheet. Targets: 10,000
// invoices of three lines each read into models within 2x the bare JSON parse of the same bytes;
// the invoices sheet of them under 50 ms.
#include "features/fees/data/models/FeeInvoiceModel.h"
#include "features/fees/services/FinancialExportService.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// Builds one JSON answer of 10,000 invoices in memory and measures three things on it: the bare
// parse, the parse plus conversion to models, and the CSV made from those models. The bytes come
// from a single shared string, so the first two figures are for the same input and can be divided
// by each other. The sheet benchmark starts from finished models, so its figure holds no JSON
// work.
constexpr int kInvoices = 10000;

// The lambda runs on the first call only, and later calls return the same string.
const std::string& answerBytes() {
    static const std::string bytes = [] {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (int i = 0; i < kInvoices; ++i) {
            // The values differ in form on purpose of the input: amounts are strings except
            // paid_amount, a number, and one date has a time. Status changes spelling with parity:
            // invoice 0 is "partially_paid", invoice 1 is "PAID".
            nlohmann::ordered_json invoice{{"id", "inv-" + std::to_string(i)},
                                           {"invoice_number", "INV-2026-" + std::to_string(10000 + i)},
                                           {"student_name", "Student " + std::to_string(i)},
                                           {"student_number", "R-" + std::to_string(i)},
                                           {"issue_date", "2026-03-01"},
                                           {"due_date", "2026-03-15T00:00:00Z"},
                                           {"subtotal", "15000.00"},
                                           {"discount_total", "0.00"},
                                           {"tax_total", "0.00"},
                                           {"total_amount", "15000.00"},
                                           {"paid_amount", 2500.5},
                                           {"balance", "12499.50"},
                                           {"status", i % 2 ? "PAID" : "partially_paid"},
                                           {"notes", "Term fee"}};
            nlohmann::ordered_json items = nlohmann::ordered_json::array();
            // Each inner pair starts with a string, so nlohmann reads the braces as an object, not
            // an array. Three lines of 5000.00 add up to the subtotal of 15000.00.
            for (int line = 0; line < 3; ++line)
                items.push_back({{"id", line},
                                 {"fee_category", "cat-" + std::to_string(line)},
                                 {"fee_category_name", "Tuition"},
                                 {"amount", "5000.00"},
                                 {"final_amount", "5000.00"}});
            invoice["items"] = std::move(items);
            list.push_back(std::move(invoice));
        }
        return list.dump();
    }();
    return bytes;
}

QList<FeeInvoiceModel> readInvoices() {
    const auto list = nlohmann::ordered_json::parse(answerBytes());
    // Read once, so all the invoices are converted against the same instant.
    const QDateTime now = QDateTime::currentDateTime();
    QList<FeeInvoiceModel> invoices;
    invoices.reserve(kInvoices);
    for (const auto& element : list)
        invoices.append(FeeInvoiceModel::fromJson(element, now));
    return invoices;
}

void BM_BareParse(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::ordered_json::parse(answerBytes()));
}
BENCHMARK(BM_BareParse)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_InvoicesFromAnswer(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(readInvoices());
}
BENCHMARK(BM_InvoicesFromAnswer)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_InvoicesSheet(benchmark::State& state) {
    // Made before the loop, so parsing and conversion stay out of the sheet's time.
    const QList<FeeInvoiceModel> invoices = readInvoices();
    const FinancialExportService service;
    for (auto _ : state)
        benchmark::DoNotOptimize(service.exportInvoicesToCsv(invoices));
}
BENCHMARK(BM_InvoicesSheet)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
