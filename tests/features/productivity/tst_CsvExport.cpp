/*
 * Checks the way from table cells to a CSV file on disk. Cells become fields, fields become rows
 * behind a byte order mark, and the text is saved under a cleaned name in the downloads folder, or
 * in the documents folder when no downloads folder can be had. The folder lookup goes through one
 * replaceable resolver, so tests that swap it put the former one back. Results are compared
 * exactly, down to the bytes, names and permissions of the files.
 */
#include "features/productivity/services/CsvEncoder.h"
#include "features/productivity/services/ExportFileException.h"
#include "features/productivity/services/FileHandlingService.h"
#include "features/productivity/services/UniversalExportService.h"
#include "support/AwaitTask.h"
#include "support/TestAppDir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <stdexcept>

// Lets a CsvCell be stored in a QVariant, which is how QTest carries column values from the data
// function to QFETCH.
Q_DECLARE_METATYPE(CsvCell)

namespace {

// One character in the text, but three bytes (EF BB BF) once the text is written as UTF-8.
const QString kBom = QString(QChar(0xFEFF));

// A file that cannot be opened reads as empty, so comparing it with expected content fails instead
// of stopping the test.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the downloads folder with `downloads` (nothing, or a throw when `failing`) while it lives.
class DownloadsOverride {
public:
    // The resolver keeps a reference to dir, so dir must outlive this object; declaring it first
    // in the test ensures that. The downloads value is copied into the lambda.
    DownloadsOverride(const TestAppDir& dir, std::optional<QString> downloads, bool failing = false) {
        m_previous = KnownFolders::setResolver(
            [&dir, downloads, failing](KnownFolders::Folder folder) -> std::optional<QString> {
                if (folder == KnownFolders::Folder::downloads) {
                    if (failing)
                        throw std::runtime_error("known folder lookup failed");
                    return downloads;
                }
                // Any folder other than downloads and documents is answered with the temporary
                // path.
                return folder == KnownFolders::Folder::documents ? dir.documentsPath() : dir.temporaryPath();
            });
    }
    // Puts the former resolver back when the scope ends, also when a failed check returns early.
    // Copying is deleted because a second owner would restore it a second time.
    ~DownloadsOverride() { KnownFolders::setResolver(std::move(m_previous)); }
    DownloadsOverride(const DownloadsOverride&) = delete;
    DownloadsOverride& operator=(const DownloadsOverride&) = delete;

private:
    KnownFolders::Resolver m_previous;
};

} // namespace

class CsvExportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cellRule_data() {
        QTest::addColumn<CsvCell>("cell");
        QTest::addColumn<QString>("field");
        QTest::newRow("absent") << CsvCell() << "";
        QTest::newRow("plain text") << CsvCell("Ali Khan") << "Ali Khan";
        QTest::newRow("integer") << CsvCell(3) << "3";
        // The apostrophe rule looks at the finished text, not at the cell's type: a negative
        // number starts with a minus sign, so it is marked like a formula.
        QTest::newRow("negative integer") << CsvCell(qint64(-5)) << "'-5";
        QTest::newRow("real, shortest form") << CsvCell(0.1) << "0.1";
        QTest::newRow("whole real") << CsvCell(4500.0) << "4500";
        QTest::newRow("huge real") << CsvCell(1e21) << "1e+21";
        QTest::newRow("date") << CsvCell(QDate(2025, 3, 5)) << "2025-03-05";
        // Minor units are hundredths: 125050 gives 1250.50. Amounts keep two decimals, while the
        // plain real 4500.0 above loses them.
        QTest::newRow("amount") << CsvCell(Money::fromMinor(125050)) << "1250.50";
        QTest::newRow("negative amount") << CsvCell(Money::fromMajor(-250)) << "'-250.00";
        QTest::newRow("formula") << CsvCell("=SUM(A1:A3)") << "'=SUM(A1:A3)";
        QTest::newRow("plus") << CsvCell("+92 300") << "'+92 300";
        QTest::newRow("at") << CsvCell("@cmd") << "'@cmd";
        QTest::newRow("tab") << CsvCell("\tx") << "'\tx";
        // A leading carriage return triggers both rules, the apostrophe and the quotes; a leading
        // tab triggers only the first.
        QTest::newRow("carriage return") << CsvCell("\rx") << "\"'\rx\"";
        // Only the first character counts for the apostrophe, so a blank ahead of the equals sign
        // leaves the field as it is.
        QTest::newRow("blank before equals") << CsvCell(" =1+1") << " =1+1";
        QTest::newRow("apostrophe already") << CsvCell("'=x") << "'=x";
        QTest::newRow("comma") << CsvCell("Lahore, PK") << "\"Lahore, PK\"";
        QTest::newRow("line feed") << CsvCell("two\nlines") << "\"two\nlines\"";
        QTest::newRow("double quote") << CsvCell("say \"hi\"") << "\"say \"\"hi\"\"\"";
        // The apostrophe goes on before the quotes and therefore ends up inside them.
        QTest::newRow("prefixed and quoted") << CsvCell("=1,2") << "\"'=1,2\"";
        QTest::newRow("NUL removed") << CsvCell(QString("a") + QChar(0) + "b") << "ab";
        QTest::newRow("only NUL") << CsvCell(QString(2, QChar(0))) << "";
        // NULs have to go before the first character is examined; in the other order the equals
        // sign would come to the front unmarked.
        QTest::newRow("NUL hiding a formula") << CsvCell(QString(QChar(0)) + "=x") << "'=x";
        QTest::newRow("optional absent") << CsvCell(std::optional<QString>()) << "";
        QTest::newRow("optional text") << CsvCell(std::optional<QString>("x")) << "x";
    }
    void cellRule() {
        QFETCH(CsvCell, cell);
        QFETCH(QString, field);
        QCOMPARE(UniversalExportService::sanitizeCsvCell(cell), field);
    }

    void buildCsv_data() {
        QTest::addColumn<CsvTable>("rows");
        QTest::addColumn<QString>("text");
        QTest::newRow("no rows") << CsvTable{} << kBom;
        // An absent cell still takes its place between the commas, and the last row ends in a line
        // feed too.
        QTest::newRow("text, absent, number") << CsvTable{{"a", CsvCell(), 3}} << kBom + "a,,3\n";
        QTest::newRow("empty row") << CsvTable{{}, {"x"}} << kBom + "\nx\n";
        // Short rows are not padded to the width of the header: the row with one cell gets no
        // commas.
        QTest::newRow("ragged rows") << CsvTable{{"h1", "h2", "h3"}, {"-1"}, {"a,b", "c"}}
                                     << kBom + "h1,h2,h3\n'-1\n\"a,b\",c\n";
    }
    void buildCsv() {
        QFETCH(CsvTable, rows);
        QFETCH(QString, text);
        QCOMPARE(UniversalExportService::buildCsv(rows), text);
    }

    void financialSwitchesKeepNulAndDropTheMark() {
        const CsvEncoding sheet{.byteOrderMark = false, .removeNul = false};
        const QString nul = QString("a") + QChar(0);
        // Switching NUL removal off leaves the apostrophe rule on: the second cell still becomes
        // '=x. The empty second row accounts for the last line feed.
        QCOMPARE(csv::text({{nul, "=x"}, {}}, sheet), nul + ",'=x\n\n");
        QCOMPARE(csv::text({}, sheet), QString());
    }

    void sanitizeFileName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("fixed name") << "fee_invoices_export.csv"
                                    << "fee_invoices_export.csv";
        QTest::newRow("blanks inside kept") << "  Class 7 - roster.csv "
                                            << "Class 7 - roster.csv";
        QTest::newRow("unix path") << "/home/u/reports/a.pdf"
                                   << "a.pdf";
        // Backslashes separate folders on every platform, so only the part after the last one is
        // kept.
        QTest::newRow("windows path") << "C:\\Users\\u\\b.xlsx"
                                      << "b.xlsx";
        QTest::newRow("trailing separator") << "reports/june/"
                                            << "june";
        QTest::newRow("parent folder") << "../x"
                                       << "x";
        QTest::newRow("only disallowed") << "$%&*"
                                         << "____";
        QTest::newRow("letters outside ASCII") << "Résumé"
                                               << "R_sum_";
        // The emoji is two UTF-16 units but one character, hence one underscore. The literal is
        // split because b is a hexadecimal digit and would be read as part of the escape before
        // it.
        QTest::newRow("one underscore per character") << QString::fromUtf8("a\xF0\x9F\x98\x80"
                                                                           "b")
                                                      << "a_b";
        QTest::newRow("shell characters") << "x;rm -rf ~|y"
                                          << "x_rm -rf __y";
    }
    void sanitizeFileName() {
        QFETCH(QString, name);
        QFETCH(QString, cleaned);
        QCOMPARE(FileHandlingService::sanitizeFileName(name), cleaned);
    }

    void emptyFileNameGetsATimestamp() {
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        // The last name has a folder part, but what follows the slash is blank, so it falls back
        // to the timestamp as well.
        for (const QString& name : {QString("   "), QString(""), QString("dir/ ")}) {
            const QString cleaned = FileHandlingService::sanitizeFileName(name);
            const QRegularExpressionMatch match = QRegularExpression("^download_(\\d+)$").match(cleaned);
            QVERIFY2(match.hasMatch(), qPrintable(cleaned));
            // The clock was read before the call, so the number in the name, in milliseconds since
            // the epoch, cannot be smaller.
            QVERIFY(match.captured(1).toLongLong() >= before);
        }
    }

    void saveCsvToFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("saved");
        QTest::newRow("extension added") << "roster"
                                         << "roster.csv";
        QTest::newRow("extension present") << "roster.csv"
                                           << "roster.csv";
        // The extension test respects case, so .CSV does not count as present and .csv is added
        // after it.
        QTest::newRow("capital extension") << "roster.CSV"
                                           << "roster.CSV.csv";
        QTest::newRow("kept inside the folder") << "../x"
                                                << "x.csv";
        // The slash is taken as a folder separator first, which drops "loans: June" before any
        // character is replaced.
        QTest::newRow("cleaned") << "loans: June/July"
                                 << "July.csv";
    }
    void saveCsvToFile() {
        QFETCH(QString, name);
        QFETCH(QString, saved);
        TestAppDir dir;
        UniversalExportService service;
        const QString text =
            UniversalExportService::buildCsv({{"Book", "Due"}, {"C++ Primer", QDate(2025, 1, 2)}});
        const QFileInfo file = awaitTask(service.saveCsvToFile(text, name));
        QCOMPARE(file.absoluteFilePath(), QDir(dir.downloadsPath()).absoluteFilePath(saved));
        QCOMPARE(readAll(file.absoluteFilePath()), text.toUtf8());
        // Hidden files are listed as well, so a temporary file left behind by the save would show
        // up here.
        QCOMPARE(QDir(dir.downloadsPath()).entryList(QDir::Files | QDir::Hidden), QStringList{saved});
    }

    void saveCsvToFileReplacesAnOlderFile() {
        TestAppDir dir;
        UniversalExportService service;
        QFile old(dir.downloadsPath() + "/loans.csv");
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Longer than the new content, so a write that did not cut the file off would leave a
        // visible tail.
        old.write("an older and much longer content than the new one");
        old.close();
        const QFileInfo file =
            awaitTask(service.saveCsvToFile(UniversalExportService::buildCsv({{"new"}}), "loans"));
        QCOMPARE(readAll(file.absoluteFilePath()), (kBom + "new\n").toUtf8());
    }

    // A finished download moves into place with the rights a saved file gets: a new file's, or
    // those of the file it replaces; the older file's content is gone only once the new one is in.
    void movedFileGetsTheRightsOfASavedFile_data() {
        QTest::addColumn<bool>("replacing");
        QTest::newRow("new file") << false;
        QTest::newRow("replacing a file") << true;
    }
    void movedFileGetsTheRightsOfASavedFile() {
        QFETCH(bool, replacing);
        TestAppDir dir;
        const QString target = dir.downloadsPath() + "/export.csv";
        QFileDevice::Permissions expected;
        if (replacing) {
            FileHandlingService::saveFile(target, QByteArray("older content"));
            // Group reading makes these rights differ from the owner-only rights of the download.
            // They are read back afterwards, since a file system may not keep each bit as asked.
            QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ReadGroup));
            expected = QFile::permissions(target);
        } else {
            // What a new file's rights are depends on the system's settings, so they are taken
            // from a file saved next to the target.
            const QString sibling = dir.downloadsPath() + "/saved.csv";
            FileHandlingService::saveFile(sibling, QByteArray("x"));
            expected = QFile::permissions(sibling);
        }
        const QString downloaded = dir.temporaryPath() + "/download.tmp";
        QFile source(downloaded);
        // The download starts with owner-only rights; a plain rename would carry them over to the
        // target.
        QVERIFY(source.open(QIODevice::NewOnly | QIODevice::WriteOnly,
                            QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        source.write("Invoice,Amount\n");
        source.close();

        // The result is the size in bytes: 7 for Invoice, 1 for the comma, 6 for Amount and 1 for
        // the line feed.
        QCOMPARE(FileHandlingService::moveFile(downloaded, target), qint64(15));

        QCOMPARE(readAll(target), QByteArray("Invoice,Amount\n"));
        QCOMPARE(QFile::permissions(target), expected);
        QVERIFY(!QFile::exists(downloaded));
        // A new file leaves two entries, the target and the sibling; a replaced one leaves only
        // the target.
        QCOMPARE(QDir(dir.downloadsPath()).entryList(QDir::Files | QDir::Hidden).size(), replacing ? 1 : 2);
    }

    void withoutDownloadsTheDocumentsFolderIsUsed() {
        TestAppDir dir;
        UniversalExportService service;
        // A lookup that throws has to end like one that finds nothing, in the documents folder.
        for (const bool failing : {false, true}) {
            DownloadsOverride noDownloads(dir, std::nullopt, failing);
            const QFileInfo file = awaitTask(service.saveCsvToFile("x", "loans"));
            QCOMPARE(file.absolutePath(), QDir(dir.documentsPath()).absolutePath());
        }
    }

    void missingDownloadsFolderIsCreated() {
        TestAppDir dir;
        const QString downloads = dir.path() + "/fresh/Downloads";
        DownloadsOverride fresh(dir, downloads);
        // Resolving the destination is enough to create the folder, parents included; no content
        // is saved here.
        const QFileInfo file = FileHandlingService::resolveDestinationFile("a", ExportFormat::pdf);
        QCOMPARE(file.absoluteFilePath(), QDir(downloads).absoluteFilePath("a.pdf"));
        QVERIFY(QDir(downloads).exists());
    }

    void noFolderAtAllIsAnError() {
        TestAppDir dir;
        // With no answer for any folder, the documents fallback fails too, and the save has to
        // report that as an ExportFileException.
        const KnownFolders::Resolver previous =
            KnownFolders::setResolver([](KnownFolders::Folder) { return std::optional<QString>(); });
        UniversalExportService service;
        QVERIFY_THROWS_EXCEPTION(ExportFileException, awaitTask(service.saveCsvToFile("x", "loans")));
        KnownFolders::setResolver(previous);
    }
};

QTEST_GUILESS_MAIN(CsvExportTest)
#include "tst_CsvExport.moc"
