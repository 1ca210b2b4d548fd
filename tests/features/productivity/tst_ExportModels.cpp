/*
 * Checks how an ExportRequest turns into query parameters, what a failed ExportResult contains,
 * and which fixed strings the export enums map to. The parameter rows are compared as one joined
 * text, so the order of the parameters and the absence of unset ones are tested together with
 * their values.
 */
#include "features/productivity/data/models/ExportModels.h"

#include <QTest>

namespace {
// Joins the pairs in their given order without any percent-encoding, which is why a query with a
// space is expected as "q=Ali Khan".
QString paramsText(const QueryParams& params) {
    QStringList pairs;
    for (const auto& [key, value] : params)
        pairs << key + "=" + value;
    return pairs.join("&");
}
} // namespace

class ExportModelsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Enums travel as int so that they need no metatype. An invalid QDateTime or a null QString in
    // a row means that the field stays unset.
    void queryParams_data() {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("format");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        const QDateTime none;
        QTest::newRow("no dates, no query") << int(ExportCategory::fees) << int(ExportFormat::csv) << none
                                            << none << QString() << "type=FEES&format=csv&limit=1000";
        QTest::newRow("finance pdf, blank query dropped")
            << int(ExportCategory::finance) << int(ExportFormat::pdf) << none << none << "   "
            << "type=FINANCE&format=pdf&limit=1000";
        // Only the outer blanks and the tab go; the space inside the name stays.
        QTest::newRow("query trimmed")
            << int(ExportCategory::fees) << int(ExportFormat::excel) << none << none << "  Ali Khan \t"
            << "type=FEES&format=excel&limit=1000&q=Ali Khan";
        // One second before midnight must still give 2025-03-05, neither rounded up nor sent with
        // its time.
        QTest::newRow("dates keep only the day")
            << int(ExportCategory::fees) << int(ExportFormat::csv)
            << QDateTime(QDate(2025, 3, 5), QTime(23, 59, 58)) << QDateTime(QDate(2025, 4, 1), QTime(0, 0))
            << "x"
            << "type=FEES&format=csv&limit=1000&date_from=2025-03-05&date_to=2025-04-01&q=x";
        // Each end of the range is optional by itself: with only dateTo set, date_from is left
        // out.
        QTest::newRow("only the last day") << int(ExportCategory::fees) << int(ExportFormat::csv) << none
                                           << QDateTime(QDate(2025, 12, 31), QTime(8, 0)) << QString()
                                           << "type=FEES&format=csv&limit=1000&date_to=2025-12-31";
    }
    void queryParams() {
        QFETCH(int, category);
        QFETCH(int, format);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(QString, query);
        QFETCH(QString, expected);
        // The remaining fields keep their defaults, and the rows expect limit=1000 although no row
        // sets a limit.
        ExportRequest request{ExportCategory(category), ExportFormat(format)};
        if (from.isValid())
            request.dateFrom = from;
        if (to.isValid())
            request.dateTo = to;
        // Tests for null and not for empty, so a blank query such as "   " does reach the request
        // and its removal is really exercised.
        if (!query.isNull())
            request.query = query;
        QCOMPARE(paramsText(request.toQueryParams()), expected);
    }

    // A failure leaves the file unset, the name empty and the size 0, so a caller can rely on
    // errorMessage alone.
    void failureCarriesOnlyTheMessage() {
        const ExportResult result = ExportResult::failure("Export failed: boom");
        QVERIFY(!result.success);
        QVERIFY(!result.file);
        QCOMPARE(result.fileName, QString(""));
        QCOMPARE(result.fileSizeBytes, 0);
        QCOMPARE(result.errorMessage, std::optional<QString>("Export failed: boom"));
    }

    // These strings are used outside the enum, so renaming an enumerator must not change them. The
    // extension includes its dot, and enumName puts the type name in front.
    void enumerationsKeepTheirWireValues() {
        QCOMPARE(extension(ExportFormat::excel), QString(".xlsx"));
        QCOMPARE(mimeType(ExportFormat::csv), QString("text/csv"));
        QCOMPARE(label(ExportFormat::pdf), QString("Portable Document Format (PDF)"));
        QCOMPARE(label(ExportCategory::finance), QString("Financial Expenses & Vouchers"));
        QCOMPARE(enumName(ExportStatus::failed), QString("ExportStatus.failed"));
        QCOMPARE(enumName(ExportCategory::fees), QString("ExportCategory.fees"));
        QCOMPARE(enumName(ExportFormat::excel), QString("ExportFormat.excel"));
    }
};

QTEST_GUILESS_MAIN(ExportModelsTest)
#include "tst_ExportModels.moc"
