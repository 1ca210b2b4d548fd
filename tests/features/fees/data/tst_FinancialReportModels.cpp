/*
 * Checks how three report models of the fees feature are built from JSON: an object without keys
 * gives empty values, amounts and counts may come as text or as numbers, and a list of the wrong
 * shape fails the read. Each test hands a parsed object to a model's static fromJson and compares
 * the fields that come back. The tests share no state, so their order does not matter. A test with
 * table rows gets them from the slot of the same name ending in _data, which Qt Test runs before
 * it.
 */
#include "core/utils/JsonReader.h"
#include "features/fees/data/models/FeeCollectionReportModel.h"
#include "features/fees/data/models/FinancialSummaryModel.h"
#include "features/fees/data/models/OutstandingReceivablesModel.h"

#include <QTest>

namespace {
using Json = nlohmann::ordered_json;
}

class TestFinancialReportModels : public QObject {
    Q_OBJECT

private slots:
    // No key is required: a missing date gives an empty string, a missing amount zero money, a
    // missing count 0 and a missing list an empty one, all without throwing.
    void emptyObjectGivesTheEmptyForms() {
        const FinancialSummaryModel summary = FinancialSummaryModel::fromJson(Json::object());
        QCOMPARE(summary.startDate, QString());
        QCOMPARE(summary.netCashFlow, Money());
        const OutstandingReceivablesModel receivables = OutstandingReceivablesModel::fromJson(Json::object());
        QCOMPARE(receivables.totalInvoicesCount, qint64(0));
        QVERIFY(receivables.invoices.isEmpty());
        QVERIFY(FeeCollectionReportModel::fromJson(Json::object()).methodBreakdown.isEmpty());
    }

    void figures_data() {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<qint64>("outstandingPaisa");
        QTest::addColumn<qint64>("count");
        // Amounts are compared in minor units, a hundred to the major unit: 12500.50 gives 12500 *
        // 100 + 50 = 1250050.
        QTest::newRow("texts") << QByteArray(R"({"total_outstanding":"12500.50","total_invoices_count":"7"})")
                               << qint64(1250050) << qint64(7);
        QTest::newRow("numbers") << QByteArray(R"({"total_outstanding":12500.5,"total_invoices_count":7})")
                                 << qint64(1250050) << qint64(7);
        // An unreadable figure falls back to zero instead of throwing. The count is stricter than
        // its value suggests: 7.0 is whole, but JSON parses it as a real, so it gives 0 and not 7.
        QTest::newRow("real count and bad amount")
            << QByteArray(R"({"total_outstanding":"abc","total_invoices_count":7.0})") << qint64(0)
            << qint64(0);
        // A count text is neither rounded nor cut to 7: unless it is a whole number it counts as
        // 0. The amount is absent here, hence its own 0.
        QTest::newRow("fractional count text")
            << QByteArray(R"({"total_invoices_count":"7.5"})") << qint64(0) << qint64(0);
    }
    void figures() {
        QFETCH(QByteArray, object);
        QFETCH(qint64, outstandingPaisa);
        QFETCH(qint64, count);
        const auto report = OutstandingReceivablesModel::fromJson(Json::parse(object.toStdString()));
        QCOMPARE(report.totalOutstanding.minorUnits(), outstandingPaisa);
        QCOMPARE(report.totalInvoicesCount, count);
    }

    void summaryKeepsDatesAndSigns() {
        // Text and bare numbers are mixed on purpose. The minus sign covers both parts of the
        // amount: -250.75 is -25075 minor units, not -24925.
        const auto summary = FinancialSummaryModel::fromJson(
            Json::parse(R"({"start_date":"2025-01-01","net_cash_flow":"-250.75","total_inflow":100})"));
        QCOMPARE(summary.startDate, QStringLiteral("2025-01-01"));
        QCOMPARE(summary.netCashFlow, Money::fromMinor(-25075));
        QCOMPARE(summary.totalInflow, Money::fromMajor(100));
    }

    void methodRows() {
        const auto report = FeeCollectionReportModel::fromJson(Json::parse(
            R"({"method_breakdown":[{"display_name":"Cash","payment_method":"CASH","total":"500","count":"3"},)"
            R"({"payment_method":"CASH"},{},{"payment_method":"MOBILE_WALLET"}],)"
            R"("daily_breakdown":[{"payment_date":"2025-01-02"}]})"));
        // The empty object keeps its place as a row, so four entries give four rows. Without a
        // code or a name it is shown as "Other".
        QCOMPARE(report.methodBreakdown.size(), 4);
        QCOMPARE(report.methodBreakdown[0].displayName, QStringLiteral("Cash"));
        QCOMPARE(report.methodBreakdown[0].total, Money::fromMajor(500));
        QCOMPARE(report.methodBreakdown[0].count, qint64(3));
        // A method named by its code alone reads in the same casing as the others.
        QCOMPARE(report.methodBreakdown[1].displayName, QStringLiteral("Cash"));
        QCOMPARE(report.methodBreakdown[2].displayName, QStringLiteral("Other"));
        // The code's underscore becomes a space and only the first letter stays a capital:
        // MOBILE_WALLET reads "Mobile wallet".
        QCOMPARE(report.methodBreakdown[3].displayName, QStringLiteral("Mobile wallet"));
    }

    // A bad figure falls back to zero, but a bad list must throw: read as empty, it would look
    // like a report without rows. The cases are an object or a text in place of the list, and a
    // list entry that is no object.
    void malformedListsFailTheRead_data() {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<bool>("receivables");
        QTest::newRow("invoices an object") << QByteArray(R"({"invoices":{}})") << true;
        QTest::newRow("daily rows a text") << QByteArray(R"({"daily_breakdown":"none"})") << false;
        QTest::newRow("a payment not an object") << QByteArray(R"({"payments":[3]})") << false;
    }
    void malformedListsFailTheRead() {
        QFETCH(QByteArray, object);
        QFETCH(bool, receivables);
        const Json json = Json::parse(object.toStdString());
        // The flag picks the model that owns the malformed key, since a model is tested here only
        // on lists of its own.
        if (receivables)
            QVERIFY_THROWS_EXCEPTION(JsonFormatError, OutstandingReceivablesModel::fromJson(json));
        else
            QVERIFY_THROWS_EXCEPTION(JsonFormatError, FeeCollectionReportModel::fromJson(json));
    }
};

QTEST_MAIN(TestFinancialReportModels)
#include "tst_FinancialReportModels.moc"
