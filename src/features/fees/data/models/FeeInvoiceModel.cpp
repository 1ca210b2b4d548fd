#include "features/fees/data/models/FeeInvoiceModel.h"

#include "core/utils/JsonReader.h"
#include "core/utils/JsonText.h"
#include "features/fees/data/models/FeeCurrency.h"

FeeInvoiceModel FeeInvoiceModel::fromJson(const nlohmann::ordered_json& object, const QDateTime& now) {
    using namespace jsontext;
    FeeInvoiceModel invoice;
    invoice.id = text(object, "id").value_or(QString());
    invoice.invoiceNumber = text(object, "invoice_number").value_or(QString());
    invoice.studentName = text(object, "student_name").value_or(invoice.studentName);
    invoice.studentNumber = text(object, "student_number").value_or(QString());
    invoice.issueDate = dateTimeOr(object, "issue_date", now);
    invoice.dueDate = dateTimeOr(object, "due_date", now);
    invoice.subtotal = amount(object, "subtotal");
    invoice.discountTotal = amount(object, "discount_total");
    invoice.taxTotal = amount(object, "tax_total");
    invoice.totalAmount = amount(object, "total_amount");
    invoice.paidAmount = amount(object, "paid_amount");
    invoice.balance = amount(object, "balance");
    invoice.status = InvoiceStatus::fromCode(text(object, "status"));
    invoice.notes = text(object, "notes").value_or(QString());
    if (const Json* items = JsonReader(object).list("items"))
        invoice.items = modelsOfList<InvoiceItemModel>(*items);
    return invoice;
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
