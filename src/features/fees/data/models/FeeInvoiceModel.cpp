/*
 * Builds a FeeInvoiceModel from a server record, given either as an nlohmann object or as a
 * simdjson element read in place, and answers what the screens ask of it. Both entry points feed
 * one template, which picks the matching itemsOf and balanceOf by overload, so a field added there
 * is read from both forms. A malformed item list or an unreadable balance throws JsonFormatError
 * and yields no invoice; the other fields fall back to a default. The formatted texts and
 * isCollectable use the figures as read and never recompute the balance.
 */
#include "features/fees/data/models/FeeInvoiceModel.h"

#include "core/network/WireDocument.h"
#include "core/network/WireId.h"
#include "core/network/WireText.h"
#include "core/utils/JsonReader.h"
#include "core/utils/JsonText.h"
#include "features/fees/data/models/FeeCurrency.h"

namespace {
QList<InvoiceItemModel> itemsOf(const nlohmann::ordered_json& object) {
    if (const nlohmann::ordered_json* items = JsonReader(object).list("items"))
        return modelsOfList<InvoiceItemModel>(*items);
    return {};
}

// Must keep the same rules as the overload above: one element that is no object, such as the 5 in
// [{}, 5], fails the whole invoice instead of being skipped.
QList<InvoiceItemModel> itemsOf(const wiretext::WireObject& object) {
    QList<InvoiceItemModel> items;
    const std::optional<simdjson::dom::array> list = wiretext::list(object, "items");
    if (!list)
        return items;
    items.reserve(static_cast<qsizetype>(list->size()));
    for (const simdjson::dom::element element : *list) {
        if (!element.is_object())
            throw JsonFormatError("every element of the list must be an object");
        items.append(InvoiceItemModel::fromWire(element));
    }
    return items;
}

// The server's balance is what the office collects against: an invoice without a readable one fails
// its read rather than reading as nothing owed.
Money balanceOf(const nlohmann::ordered_json& object) {
    if (const nlohmann::ordered_json* value = jsontext::find(object, "balance")) {
        if (const std::optional<Money> balance = Money::fromJson(*value))
            return *balance;
    }
    throw JsonFormatError("an invoice must carry a readable \"balance\"");
}

Money balanceOf(const wiretext::WireObject& object) {
    if (const std::optional<simdjson::dom::element> value = object.find("balance")) {
        // A text such as "250.00" is parsed straight from the answer; any other kind becomes a
        // JSON value first, so it follows the same Money::fromJson rules as the overload above.
        const std::optional<Money> balance = value->is_string()
                                                 ? Money::parse(std::string_view(*value))
                                                 : Money::fromJson(WireDocument::toJson(*value));
        if (balance)
            return *balance;
    }
    throw JsonFormatError("an invoice must carry a readable \"balance\"");
}

// Written once for both forms of a record: jsontext reads an nlohmann object, wiretext a parsed
// answer's in place.
template <typename Object> FeeInvoiceModel invoiceOf(const Object& object, const QDateTime& now) {
    using namespace jsontext;
    using namespace wiretext;
    FeeInvoiceModel invoice;
    invoice.id = wireId(object, "id").value_or(QString());
    invoice.invoiceNumber = text(object, "invoice_number").value_or(QString());
    invoice.studentId = wireId(object, "student").value_or(QString());
    // The fallback is the member's own default, so a missing name shows as "Student" and not as an
    // empty text.
    invoice.studentName = text(object, "student_name").value_or(invoice.studentName);
    invoice.studentNumber = text(object, "student_number").value_or(QString());
    invoice.admissionNumber = text(object, "admission_number").value_or(QString());
    invoice.issueDate = dateTimeOr(object, "issue_date", now);
    invoice.dueDate = dateTimeOr(object, "due_date", now);
    invoice.subtotal = amount(object, "subtotal");
    invoice.discountTotal = amount(object, "discount_total");
    invoice.taxTotal = amount(object, "tax_total");
    invoice.totalAmount = amount(object, "total_amount");
    invoice.paidAmount = amount(object, "paid_amount");
    invoice.balance = balanceOf(object);
    // An unknown code becomes issued, so such an invoice stays collectable while its balance is
    // positive.
    invoice.status = InvoiceStatus::fromCode(repeatedText(object, "status"));
    invoice.notes = repeatedText(object, "notes").value_or(QString());
    invoice.items = itemsOf(object);
    return invoice;
}
} // namespace

FeeInvoiceModel FeeInvoiceModel::fromJson(const nlohmann::ordered_json& object, const QDateTime& now) {
    return invoiceOf(object, now);
}

FeeInvoiceModel FeeInvoiceModel::fromWire(simdjson::dom::element object, const QDateTime& now) {
    return invoiceOf(wiretext::WireObject(object), now);
}

// With 250.00 owed, a draft, issued, partially paid or overdue invoice gives true, a cancelled or
// paid one false. A zero or negative balance gives false whatever the status.
bool FeeInvoiceModel::isCollectable() const {
    return balance.isPositive() && status != InvoiceStatus::cancelled && status != InvoiceStatus::paid;
}

QString FeeInvoiceModel::formattedTotal() const {
    return formatCurrency(totalAmount);
}

QString FeeInvoiceModel::formattedPaid() const {
    return formatCurrency(paidAmount);
}

QString FeeInvoiceModel::formattedBalance() const {
    return formatCurrency(balance);
}
