/*
 * Checks how fee JSON becomes typed models, and how amounts and a payment request are written back
 * out as text. QTest pairs a slot with the slot of the same name plus _data: the latter fills a
 * table, the former runs once per row and fetches its columns. Invoices can be read from an
 * nlohmann tree or from a simdjson document; the tree read is pinned to literal values, and the
 * wire tests then hold the document read to it by flattening both results to one text. A fixed
 * time is handed to the reads, so date fallbacks compare exactly.
 */
#include "core/network/WireDocument.h"
#include "core/utils/JsonReader.h"
#include "features/fees/data/models/CreatePaymentRequest.h"
#include "features/fees/data/models/FeeCurrency.h"
#include "features/fees/data/models/FeeInvoiceModel.h"
#include "features/fees/data/models/FeePaymentModel.h"

#include <QTest>

namespace {
using Json = nlohmann::ordered_json;

// A date that is missing or unreadable takes the time passed to the read. With the real clock in
// its place the expected fallback could not be written down.
const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 30));

Json parse(const char* text) {
    return Json::parse(text);
}

// An invoice record as a server sends it, with the balance an invoice cannot go without.
FeeInvoiceModel invoiceOf(Json object, const QDateTime& now = kNow) {
    // The balance is added only when the key is absent, so a record with an explicit null or
    // unreadable balance still fails its read. The object is a by-value copy, so the caller's JSON
    // stays as it was.
    if (!object.contains("balance"))
        object["balance"] = "0.00";
    return FeeInvoiceModel::fromJson(object, now);
}

// Every field of an invoice as one text, for comparing two reads of it.
QString fieldsOf(const FeeInvoiceModel& invoice) {
    // A field left out of this list is not compared by the wire tests, so a new invoice field
    // belongs here too.
    QStringList fields{invoice.id,
                       invoice.invoiceNumber,
                       invoice.studentName,
                       invoice.studentNumber,
                       invoice.admissionNumber,
                       invoice.issueDate.toString(Qt::ISODateWithMs),
                       invoice.dueDate.toString(Qt::ISODateWithMs),
                       invoice.status.textForm(),
                       invoice.notes};
    // Minor units are whole numbers, so a difference of one paisa shows up in the text.
    for (const Money amount : {invoice.subtotal, invoice.discountTotal, invoice.taxTotal, invoice.totalAmount,
                               invoice.paidAmount, invoice.balance})
        fields << QString::number(amount.minorUnits());
    // Items are compared through toJson, so the comparison sees just what that method writes.
    for (const InvoiceItemModel& item : invoice.items)
        fields << QString::fromStdString(item.toJson().dump());
    return fields.join(u'|');
}
} // namespace

// QTest stores column values as meta types, and this makes the optional usable in addColumn and
// QFETCH. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestFeeModels : public QObject {
    Q_OBJECT

private slots:
    // The values are raw JSON fragments, so the escaped quotes decide the type: 1500 is a number,
    // "1500.00" a text. Expected amounts are in hundredths: 1500.5 gives 150050.
    void amounts_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("paisa");
        QTest::newRow("number") << QByteArray("1500") << qint64(150000);
        QTest::newRow("two-decimal text") << QByteArray("\"1500.00\"") << qint64(150000);
        QTest::newRow("one-decimal text") << QByteArray("\"1500.5\"") << qint64(150050);
        QTest::newRow("real") << QByteArray("1500.5") << qint64(150050);
        QTest::newRow("blanks around") << QByteArray("\" 1500.5 \"") << qint64(150050);
        // 1234.567 is 123456.7 paisa, which rounds up to 123457.
        QTest::newRow("third decimal rounds") << QByteArray("\"1234.567\"") << qint64(123457);
        QTest::newRow("not a number") << QByteArray("\"n/a\"") << qint64(0);
        // A comma is not skipped as grouping: the whole text counts as unreadable and gives zero,
        // not 150000 and not 100 from the leading 1.
        QTest::newRow("grouping commas") << QByteArray("\"1,500.00\"") << qint64(0);
        QTest::newRow("null") << QByteArray("null") << qint64(0);
    }
    void amounts() {
        QFETCH(QByteArray, value);
        QFETCH(qint64, paisa);
        // The fragment goes in unquoted, so that each row keeps its own JSON type.
        const Json object = Json::parse("{\"total_amount\":" + value.toStdString() + "}");
        QCOMPARE(invoiceOf(object).totalAmount.minorUnits(), paisa);
        // A missing key reads as zero, the same as null.
        QCOMPARE(invoiceOf(Json::object()).totalAmount.minorUnits(), qint64(0));
    }

    // What is owed is never made up: an invoice whose balance is missing or unreadable fails its
    // read, while the other amounts keep their lenient reading.
    void theBalanceMustBeReadable_data() {
        QTest::addColumn<QByteArray>("object");
        // An empty optional marks the rows where both reads must throw, which keeps a failed read
        // distinct from a balance that really is zero.
        QTest::addColumn<std::optional<qint64>>("paisa"); // none: the read fails
        QTest::newRow("number") << QByteArray(R"({"balance":4500000})") << std::optional<qint64>(450000000);
        QTest::newRow("text") << QByteArray(R"({"balance":"1234567.50"})")
                              << std::optional<qint64>(123456750);
        QTest::newRow("zero") << QByteArray(R"({"balance":0})") << std::optional<qint64>(0);
        // A negative balance is a valid reading and keeps its sign: "-50" gives -5000.
        QTest::newRow("overpaid") << QByteArray(R"({"balance":"-50"})") << std::optional<qint64>(-5000);
        // The total is present here, yet it does not stand in for the balance.
        QTest::newRow("missing") << QByteArray(R"({"total_amount":4500})") << std::optional<qint64>();
        QTest::newRow("null") << QByteArray(R"({"balance":null})") << std::optional<qint64>();
        QTest::newRow("grouped text") << QByteArray(R"({"balance":"4,500.00"})") << std::optional<qint64>();
        QTest::newRow("not a number") << QByteArray(R"({"balance":"n/a"})") << std::optional<qint64>();
        QTest::newRow("a list") << QByteArray(R"({"balance":[4500]})") << std::optional<qint64>();
    }
    void theBalanceMustBeReadable() {
        QFETCH(QByteArray, object);
        QFETCH(std::optional<qint64>, paisa);
        const std::optional<WireDocument> document = WireDocument::parse(object);
        // QVERIFY leaves the function on failure, so the document is not dereferenced below when
        // parsing gave nothing.
        QVERIFY(document);
        if (!paisa) {
            // The read is called directly, because invoiceOf would add a balance to the row that
            // lacks one and hide the failure.
            QVERIFY_THROWS_EXCEPTION(JsonFormatError,
                                     FeeInvoiceModel::fromJson(Json::parse(object.toStdString()), kNow));
            QVERIFY_THROWS_EXCEPTION(JsonFormatError, FeeInvoiceModel::fromWire(document->root(), kNow));
            return;
        }
        QCOMPARE(FeeInvoiceModel::fromJson(Json::parse(object.toStdString()), kNow).balance.minorUnits(),
                 *paisa);
        QCOMPARE(FeeInvoiceModel::fromWire(document->root(), kNow).balance.minorUnits(), *paisa);
    }

    void invoiceStatus_data() {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<int>("expected");
        QTest::newRow("lower case") << QByteArray("\"partially_paid\"") << int(InvoiceStatus::partiallyPaid);
        QTest::newRow("mixed case") << QByteArray("\"Paid\"") << int(InvoiceStatus::paid);
        QTest::newRow("null") << QByteArray("null") << int(InvoiceStatus::issued);
        // A code that is not known reads as issued, the same as null; it does not fail the record.
        QTest::newRow("unknown") << QByteArray("\"VOID\"") << int(InvoiceStatus::issued);
        // Blanks are not trimmed from a status, although they are from an amount, so " PAID" is an
        // unknown code.
        QTest::newRow("leading space") << QByteArray("\" PAID\"") << int(InvoiceStatus::issued);
        // Beyond ASCII the codes are still compared upper-cased: a dotless i upper-cases to I.
        QTest::newRow("dotless i") << QByteArray("\"pa\u0131d\"") << int(InvoiceStatus::paid);
        // One character more than a known code: a comparison that stopped at the length of the
        // known code would wrongly match partiallyPaid.
        QTest::newRow("longer than any code")
            << QByteArray("\"PARTIALLY_PAID_\"") << int(InvoiceStatus::issued);
    }
    void invoiceStatus() {
        QFETCH(QByteArray, status);
        QFETCH(int, expected);
        const Json object = Json::parse("{\"status\":" + status.toStdString() + "}");
        // The enum is compared as int because the table column is declared as int.
        QCOMPARE(int(invoiceOf(object).status.value()), expected);
    }

    void paymentMethodAndStatus_data() {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("completed");
        // The method becomes an enum value, while the status stays a text that is upper-cased on
        // reading: "completed" is kept as "COMPLETED".
        QTest::newRow("lower-case codes")
            << QByteArray(R"({"payment_method":"bank_transfer","status":"completed"})")
            << int(PaymentMethod::bankTransfer) << "COMPLETED" << true;
        // Two fallbacks at once: an unknown method reads as cash, and a payment without a status
        // counts as completed.
        QTest::newRow("unknown method, no status")
            << QByteArray(R"({"payment_method":"CARD"})") << int(PaymentMethod::cash) << "COMPLETED" << true;
        QTest::newRow("null method, voided") << QByteArray(R"({"payment_method":null,"status":"voided"})")
                                             << int(PaymentMethod::cash) << "VOIDED" << false;
    }
    void paymentMethodAndStatus() {
        QFETCH(QByteArray, object);
        QFETCH(int, method);
        QFETCH(QString, status);
        QFETCH(bool, completed);
        const FeePaymentModel payment = FeePaymentModel::fromJson(Json::parse(object.toStdString()), kNow);
        QCOMPARE(int(payment.paymentMethod.value()), method);
        QCOMPARE(payment.status, status);
        QCOMPARE(payment.isCompleted(), completed);
    }

    void textsAndDefaults() {
        // The two different name defaults; a present empty name stays empty on both.
        QCOMPARE(invoiceOf(Json::object()).studentName, QStringLiteral("Student"));
        // An absent name on a payment stays empty, so a screen showing both models cannot rely on
        // the invoice's default text.
        QCOMPARE(FeePaymentModel::fromJson(Json::object(), kNow).studentName, QString());
        QCOMPARE(invoiceOf(parse(R"({"student_name":""})")).studentName, QString());
        // A number where a text is expected becomes its decimal text.
        QCOMPARE(invoiceOf(parse(R"({"id":17})")).id, QStringLiteral("17"));
        QCOMPARE(InvoiceItemModel::fromJson(Json::object()).feeCategoryName, QStringLiteral("Fee Item"));
        // The text form is the enum's own name with its type in front, not the upper-case code
        // that the server sends.
        QCOMPARE(InvoiceStatus(InvoiceStatus::partiallyPaid).textForm(),
                 QStringLiteral("InvoiceStatus.partiallyPaid"));
        QCOMPARE(PaymentMethod(PaymentMethod::online).label(), QStringLiteral("Online / Portal"));
    }

    void dates_data() {
        QTest::addColumn<QByteArray>("due");
        QTest::addColumn<QDateTime>("expected");
        // Without a time or zone the date is taken in local time, so the expected value is built
        // without a zone as well.
        QTest::newRow("date alone is local midnight")
            << QByteArray("\"2025-03-05\"") << QDateTime(QDate(2025, 3, 5), QTime(0, 0));
        QTest::newRow("not a date takes now") << QByteArray("\"soon\"") << kNow;
        QTest::newRow("null takes now") << QByteArray("null") << kNow;
        // The designator is honoured. QDateTime compares moments in time, so the result may be
        // held in another zone and still be equal.
        QTest::newRow("zone designator")
            << QByteArray("\"2025-03-05T10:00:00Z\"") << QDateTime(QDate(2025, 3, 5), QTime(10, 0), Qt::UTC);
    }
    void dates() {
        QFETCH(QByteArray, due);
        QFETCH(QDateTime, expected);
        const Json object = Json::parse("{\"due_date\":" + due.toStdString() + "}");
        QCOMPARE(invoiceOf(object).dueDate, expected);
        // The same fallback holds for the issue date, here with the key missing altogether.
        QCOMPARE(invoiceOf(Json::object()).issueDate, kNow);
    }

    void items() {
        // A null list is an empty one, but further down a text in its place, or a number inside
        // it, throws instead of being skipped.
        QVERIFY(invoiceOf(parse(R"({"items":null})")).items.isEmpty());
        const FeeInvoiceModel invoice =
            invoiceOf(parse(R"({"items":[{"fee_category_name":"Tuition","final_amount":"2500"},{"id":2}]})"));
        // The second record holds nothing but an id and still counts as an item; its other fields
        // take their defaults.
        QCOMPARE(invoice.items.size(), 2);
        QCOMPARE(invoice.items[0].feeCategoryName, QStringLiteral("Tuition"));
        QCOMPARE(invoice.items[0].finalAmount, Money::fromMajor(2500));
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, invoiceOf(parse(R"({"items":"none"})")));
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, invoiceOf(parse(R"({"items":[1]})")));
        // Comparing the dumped text pins the key order and the number format as well: amounts that
        // were absent are written as "0.00", and "2500" comes back as "2500.00".
        QCOMPARE(
            QString::fromStdString(invoice.items[0].toJson().dump()),
            QStringLiteral(
                R"({"id":"","fee_category":"","fee_category_name":"Tuition","description":"",)"
                R"("amount":"0.00","discount_amount":"0.00","tax_amount":"0.00","final_amount":"2500.00"})"));
    }

    // The student number and the admission number are two numbers, each read from its own key;
    // an answer without an admission number leaves it empty.
    void anInvoiceKeepsItsTwoStudentNumbersApart() {
        const FeeInvoiceModel both =
            invoiceOf(parse(R"({"student_number":"S-0020","admission_number":"ADM-00020"})"));
        QCOMPARE(both.studentNumber, QStringLiteral("S-0020"));
        QCOMPARE(both.admissionNumber, QStringLiteral("ADM-00020"));
        // The student number is present here and must not be copied into the empty admission
        // number.
        QCOMPARE(invoiceOf(parse(R"({"student_number":"S-0020"})")).admissionNumber, QString());
    }

    // Only an invoice that owes something and is neither cancelled nor settled is collected on.
    void whatTheCashierMayCollectOn_data() {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<bool>("collectable");
        QTest::newRow("issued, owed") << QByteArray(R"({"status":"ISSUED","balance":"700.00"})") << true;
        QTest::newRow("partly paid") << QByteArray(R"({"status":"PARTIALLY_PAID","balance":1})") << true;
        // One paisa is enough to be owed, so the test is for more than zero, not for a whole unit.
        QTest::newRow("overdue") << QByteArray(R"({"status":"OVERDUE","balance":"0.01"})") << true;
        // The status decides before the balance does: money still shown on a cancelled or paid
        // invoice does not make it collectable.
        QTest::newRow("cancelled with a balance")
            << QByteArray(R"({"status":"CANCELLED","balance":"2000.00"})") << false;
        QTest::newRow("paid with a balance left")
            << QByteArray(R"({"status":"PAID","balance":"5.00"})") << false;
        QTest::newRow("nothing owed") << QByteArray(R"({"status":"ISSUED","balance":"0.00"})") << false;
        QTest::newRow("overpaid") << QByteArray(R"({"status":"ISSUED","balance":"-50.00"})") << false;
    }
    void whatTheCashierMayCollectOn() {
        QFETCH(QByteArray, object);
        QFETCH(bool, collectable);
        QCOMPARE(invoiceOf(Json::parse(object.toStdString())).isCollectable(), collectable);
    }

    // Large answers are read in place on the parsed document; that read must give what the JSON
    // read gives, failures included.
    void wireReadIsTheJsonRead_data() {
        // No results are listed because the JSON read supplies the expected one. Rows such as
        // "empty" and "nulls" lack a usable balance and are there to compare the failures.
        QTest::addColumn<QByteArray>("object");
        QTest::newRow("full record") << QByteArray(
            R"({"id":"i1","invoice_number":"INV-1","student_name":"Ayesha Khan","student_number":"R-7",)"
            R"("admission_number":"ADM-00007","issue_date":"2026-03-01","due_date":"2026-03-15T10:00:00Z","subtotal":"15000.00",)"
            R"("discount_total":0,"tax_total":12.5,"total_amount":"15000.00","paid_amount":"2500.50",)"
            R"("balance":" 12499.50 ","status":"partially_paid","notes":"Spring term, caf\u00e9",)"
            R"("items":[{"id":"a","fee_category_name":"Tuition","amount":"5000.00","final_amount":5000}]})");
        QTest::newRow("only the balance") << QByteArray(R"({"balance":0})");
        QTest::newRow("empty") << QByteArray("{}");
        QTest::newRow("nulls") << QByteArray(
            R"({"id":null,"student_name":null,"due_date":null,"balance":null,"status":null,"items":null})");
        QTest::newRow("numbers, lists and objects as texts") << QByteArray(
            R"({"id":17,"invoice_number":2.5,"notes":{"a":[1,true]},"student_number":false,"balance":1})");
        // An nlohmann object keeps the last value of a repeated name, while a plain simdjson key
        // lookup returns the first match. Here the first balance is null, so a read that took
        // first values would throw instead of giving id "last" and 1.00.
        QTest::newRow("repeated name: the last value")
            << QByteArray(R"({"id":"first","balance":null,"id":"last","balance":"1.00"})");
        QTest::newRow("unreadable amounts and dates") << QByteArray(
            R"({"balance":"1500","paid_amount":"n/a","total_amount":"\u0661","issue_date":"soon"})");
        QTest::newRow("items not a list") << QByteArray(R"({"balance":0,"items":"none"})");
        QTest::newRow("an item not an object") << QByteArray(R"({"balance":0,"items":[{"id":"a"},1]})");
    }
    void wireReadIsTheJsonRead() {
        QFETCH(QByteArray, object);
        const std::optional<WireDocument> document = WireDocument::parse(object);
        QVERIFY(document);
        QString fromJson;
        QString fromWire;
        // Each side ends up holding either the fields or the error message. A failure on one side
        // alone, or two failures with different messages, therefore shows as a mismatch.
        try {
            fromJson = fieldsOf(FeeInvoiceModel::fromJson(Json::parse(object.toStdString()), kNow));
        } catch (const JsonFormatError& error) {
            fromJson = QString::fromUtf8(error.what());
        }
        try {
            fromWire = fieldsOf(FeeInvoiceModel::fromWire(document->root(), kNow));
        } catch (const JsonFormatError& error) {
            fromWire = QString::fromUtf8(error.what());
        }
        QCOMPARE(fromWire, fromJson);
    }

    // The reads of one answer share the texts and dates that repeat from record to record; each
    // record must still get its own, whichever came before it.
    void recordsReadInARowKeepTheirOwn() {
        // The third and fourth texts differ only after the seconds, yet lie five hours apart.
        // Sharing that looked at the date and time alone would give one record the other's moment.
        const char* dates[] = {"2026-03-01",           "2026-03-15", "2026-03-05T10:00:00+05:00",
                               "2026-03-05T10:00:00Z", "2026-04-01", "soon"};
        Json list = Json::array();
        // The fields change with different periods (2 to 7, and 97 for the category name), so
        // neighbouring records share some values but not others. Record 97, for example, repeats
        // the category name of record 0.
        for (int i = 0; i < 300; ++i) {
            Json record = {{"id", "i" + std::to_string(i)},
                           {"student_name", i % 3 ? "Zoë Ahmed" : "Ayesha Khan"},
                           {"issue_date", dates[i % 6]},
                           {"status", i % 2 ? "PAID" : "ISSUED"},
                           {"balance", i % 4 ? Json("1500.00") : Json(0)},
                           {"notes", i % 5 ? "Spring term" : "Spring term, caf\u00e9"},
                           {"items",
                            {{{"id", "a"},
                              {"fee_category_name", "Fee \u00e9 " + std::to_string(i % 97)},
                              {"description", i % 2 ? "" : "Monthly"}}}}};
            // Every seventh record, starting with the first, has no due date and must fall back to
            // now rather than keep the date of the record before it. In the others the due date is
            // the text that the next record uses as its issue date.
            if (i % 7)
                record["due_date"] = dates[(i + 1) % 6];
            list.push_back(std::move(record));
        }
        const QByteArray bytes = QByteArray::fromStdString(list.dump());
        const std::optional<WireDocument> document = WireDocument::parse(bytes);
        QVERIFY(document);
        int at = 0;
        // The document keeps the order of the list it was dumped from, so the running index finds
        // the same record on the JSON side.
        for (const simdjson::dom::element record : simdjson::dom::array(document->root())) {
            QCOMPARE(fieldsOf(FeeInvoiceModel::fromWire(record, kNow)),
                     fieldsOf(FeeInvoiceModel::fromJson(list[at], kNow)));
            ++at;
        }
        // Without this count the test would also pass if the loop ran over fewer records, or none.
        QCOMPARE(at, 300);
    }

    void currency_data() {
        QTest::addColumn<qint64>("paisa");
        QTest::addColumn<QString>("text");
        QTest::newRow("fraction") << qint64(123450) << "PKR 1,234.50";
        // Digits are grouped in threes throughout: 100000000 paisa are 1,000,000.00.
        QTest::newRow("million") << qint64(100000000) << "PKR 1,000,000.00";
        // The sign goes in front of the currency code, not between the code and the digits.
        QTest::newRow("negative") << qint64(-25000) << "-PKR 250.00";
        QTest::newRow("zero") << qint64(0) << "PKR 0.00";
    }
    void currency() {
        QFETCH(qint64, paisa);
        QFETCH(QString, text);
        QCOMPARE(formatCurrency(Money::fromMinor(paisa)), text);
    }

    void paymentBody_data() {
        QTest::addColumn<qint64>("paisa");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("body");
        // An empty reference or note leaves its key out of the body altogether; no empty text is
        // sent.
        QTest::newRow("cheque with reference")
            << qint64(250000) << "CHQ-77"
            << ""
            << R"({"invoice_id":"inv-1","amount":"2500.00","payment_method":"CHEQUE","reference_number":"CHQ-77"})";
        // The amount arrives as whole paisa, so 123457 is written as "1234.57" with nothing left
        // to round.
        QTest::newRow("notes only, rounded amount")
            << qint64(123457) << ""
            << "paid at desk"
            << R"({"invoice_id":"inv-1","amount":"1234.57","payment_method":"CHEQUE","notes":"paid at desk"})";
        // A single paisa needs its leading zeros: 1 is written as "0.01".
        QTest::newRow("smallest amount is not zero")
            << qint64(1) << ""
            << ""
            << R"({"invoice_id":"inv-1","amount":"0.01","payment_method":"CHEQUE"})";
    }
    void paymentBody() {
        QFETCH(qint64, paisa);
        QFETCH(QString, reference);
        QFETCH(QString, notes);
        QFETCH(QString, body);
        const CreatePaymentRequest request{QStringLiteral("inv-1"), Money::fromMinor(paisa),
                                           PaymentMethod::cheque, reference, notes};
        // The dumped text is compared, so the order of the keys is part of what is checked.
        QCOMPARE(QString::fromStdString(request.toJson().dump()), body);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the generated moc code has to be included after
// it; QTest finds the slots through that code.
QTEST_MAIN(TestFeeModels)
#include "tst_FeeModels.moc"
