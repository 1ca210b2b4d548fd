// Lists as a school's server answers them, for the benchmarks that serve a school's full size.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace schoolanswers {

// Fee invoices of about a kilobyte each, three lines apiece.
inline nlohmann::ordered_json invoices(int count) {
    // ordered_json keeps keys in the order they are written, so the same count gives the same
    // bytes on each run.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int i = 0; i < count; ++i) {
        // The three lines of 5000.00 add up to the invoice's subtotal of 15000.00, and its paid
        // 2500.50 and balance 12499.50 add up to the same total; changing one amount means
        // changing the others.
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        // The category follows the index without a separator and tells the three ids of an invoice
        // apart: item-0Tuition Fee, item-0Transport Fee, item-0Library Fee.
        for (const char* category : {"Tuition Fee", "Transport Fee", "Library Fee"})
            items.push_back({{"id", "item-" + std::to_string(i) + category},
                             {"fee_category_name", category},
                             {"description", "Monthly charge for March"},
                             {"amount", "5000.00"},
                             {"discount_amount", "0.00"},
                             {"final_amount", "5000.00"}});
        // The large offset keeps the last group of the id at twelve digits, the width a UUID has
        // there: i = 7 gives 100000000007. The invoice number likewise stays at five digits up to
        // i = 89,999.
        list.push_back({{"id", "5f0c6a52-3b1e-4c7d-9a4e-" + std::to_string(100000000000 + i)},
                        {"invoice_number", "INV-2026-" + std::to_string(10000 + i)},
                        {"student", "9d1f0b7e-2c44-4f1a-8e3b-" + std::to_string(200000000000 + i)},
                        {"student_name", "Student Number " + std::to_string(i)},
                        {"student_number", "R-" + std::to_string(i)},
                        {"class_name", "Grade 7"},
                        {"section_name", "B"},
                        {"issue_date", "2026-03-01"},
                        {"due_date", "2026-03-15"},
                        {"subtotal", "15000.00"},
                        {"discount_total", "0.00"},
                        {"tax_total", "0.00"},
                        {"total_amount", "15000.00"},
                        {"paid_amount", "2500.50"},
                        {"balance", "12499.50"},
                        {"status", i % 2 ? "PAID" : "PARTIALLY_PAID"},
                        {"notes", "Fee invoice for the spring term"},
                        {"created_at", "2026-03-01T08:30:00Z"},
                        {"updated_at", "2026-03-02T10:45:12Z"},
                        {"items", std::move(items)}});
    }
    return list;
}

// Library loans still out, a third of them overdue on 3 March 2025.
inline nlohmann::ordered_json loans(int count) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        // Members repeat after 700, so loans 5 and 705 both belong to MEM-5. Indexes divisible by
        // three take the February due date: of ten loans, those are 0, 3, 6 and 9.
        list.push_back({{"id", "issue-" + n},
                        {"issue_number", "ISS-" + n},
                        {"book_copy", "copy-" + n},
                        {"book_title", "A Book With A Reasonably Long Title, Volume " + n},
                        {"accession_number", "ACC-" + n},
                        {"member_number", "MEM-" + std::to_string(i % 700)},
                        {"issue_date", "2025-02-10T09:30:00Z"},
                        {"due_date", i % 3 ? "2025-03-20T00:00:00Z" : "2025-02-24T00:00:00Z"},
                        {"status", "ISSUED"}});
    }
    return list;
}

} // namespace schoolanswers
