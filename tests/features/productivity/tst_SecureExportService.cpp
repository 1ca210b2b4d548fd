#include "features/productivity/services/SecureExportService.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <csignal>
#include <stdexcept>
#include <sys/resource.h>

using namespace std::chrono_literals;

char* toString(ExportStatus status) {
    return qstrdup(qPrintable(enumName(status)));
}

namespace {

const QString& kExportPath = backend_path::kReportsExport;

struct Fixture : BackendClient {
    SecureExportService service{client};
    QList<ExportProgress> events;
    ExportProgressCallback record() {
        return [this](const ExportProgress& progress) { events.append(progress); };
    }
    QStringList leftInTemporary() const {
        return QDir(dir.temporaryPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    QStringList downloads() const { return QDir(dir.downloadsPath()).entryList(QDir::Files | QDir::Hidden); }
    QList<ExportStatus> statuses() const {
        QList<ExportStatus> list;
        for (const ExportProgress& e : events)
            list.append(e.status);
        return list;
    }
};

FakeResponse streamed(const QList<QByteArray>& parts, bool announceLength,
                      std::chrono::milliseconds pause = 0ms) {
    FakeResponse response{200, {}, "text/csv", {}};
    response.parts = parts;
    response.announceLength = announceLength;
    response.partDelay = pause;
    return response;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Files grow no larger than `bytes` while it lives (root ignores permissions, not this limit).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_handler)(int) = nullptr;
};

} // namespace

class SecureExportServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void backendExportSendsTheRequestAndSavesTheFile() {
        Fixture f;
        awaitTask(f.storage.saveAuthTokens("acc", "ref", "school-9"));
        const QByteArray body = "Invoice,Amount\nINV-1,100.00\n";
        f.backend.on("GET", kExportPath, streamed({body.left(10), body.mid(10)}, true));
        ExportRequest request{ExportCategory::finance, ExportFormat::pdf};
        request.dateFrom = QDateTime(QDate(2025, 1, 1), QTime(9, 30));
        request.dateTo = QDateTime(QDate(2025, 1, 31), QTime());
        request.query = " C++ ";

        const ExportResult result = awaitTask(f.service.executeBackendExport(request, f.record(), nullptr));

        QVERIFY(result.success);
        const RecordedRequest sent = f.backend.requestsTo("GET", kExportPath).value(0);
        QCOMPARE(sent.query, (QList<QPair<QString, QString>>{{"type", "FINANCE"},
                                                             {"format", "pdf"},
                                                             {"limit", "1000"},
                                                             {"date_from", "2025-01-01"},
                                                             {"date_to", "2025-01-31"},
                                                             {"q", "C++"}}));
        QCOMPARE(sent.header("Authorization"), QString("Bearer acc"));
        QCOMPARE(sent.header("X-Tenant-ID"), QString("school-9"));
        QCOMPARE(sent.header("X-Client-Type"), QString("desktop_windows"));
        QVERIFY(result.fileName.startsWith("finance_export_"));
        QVERIFY(result.fileName.endsWith(".pdf"));
        QCOMPARE(result.file->absolutePath(), QDir(f.dir.downloadsPath()).absolutePath());
        QCOMPARE(readAll(result.file->absoluteFilePath()), body);
        QCOMPARE(result.fileSizeBytes, body.size());
        QCOMPARE(f.statuses().first(), ExportStatus::validating);
        QCOMPARE(f.statuses().at(1), ExportStatus::requesting);
        QCOMPARE(f.events.at(1).fraction, 0.1);
        const ExportProgress done = f.events.last();
        QCOMPARE(done.status, ExportStatus::completed);
        QCOMPARE(done.message, QString("Export completed successfully."));
        QCOMPARE(done.receivedBytes, body.size());
        QCOMPARE(done.totalBytes, body.size());
        QVERIFY(f.leftInTemporary().isEmpty());
    }

    void downloadingEventsFollowTheAnnouncedLength_data() {
        QTest::addColumn<bool>("announced");
        QTest::newRow("announced") << true;
        QTest::newRow("chunked, none announced") << false;
    }
    void downloadingEventsFollowTheAnnouncedLength() {
        QFETCH(bool, announced);
        Fixture f;
        f.backend.on("GET", kExportPath,
                     streamed(QList<QByteArray>(4, QByteArray(1024, 'r')), announced, 150ms));
        const ExportResult result = awaitTask(f.service.executeBackendExport({}, f.record(), nullptr));
        QVERIFY(result.success);
        QCOMPARE(result.fileSizeBytes, 4096);
        QList<ExportProgress> downloading;
        for (const ExportProgress& e : f.events) {
            if (e.status == ExportStatus::downloading)
                downloading.append(e);
        }
        QVERIFY(!downloading.isEmpty());
        const ExportProgress last = downloading.last();
        QCOMPARE(last.receivedBytes, 4096);
        if (announced) {
            QCOMPARE(last.totalBytes, 4096);
            QCOMPARE(last.fraction, 1.0);
            QCOMPARE(last.message, QString("Downloading export: 4.0 KB / 4.0 KB"));
        } else {
            // Qt states the total only with the final event, once the body is complete; the pauses
            // between parts let the earlier events arrive on their own.
            QVERIFY(downloading.first().totalBytes <= 0);
            for (const ExportProgress& e : downloading) {
                if (e.totalBytes <= 0) {
                    QCOMPARE(e.fraction, 0.5);
                    QVERIFY2(!e.message.contains(" / "), qPrintable(e.message));
                }
            }
        }
    }

    void downloadedContentIsChecked_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("3 bytes") << QByteArray("a,b")
                                 << "Export failed: FormatException: Downloaded export artifact is empty or "
                                    "corrupted (under 4 bytes).";
        const QString htmlOrJson =
            "Export failed: FormatException: Server returned an HTML or JSON error response "
            "instead of the requested export attachment.";
        QTest::newRow("doctype in capitals")
            << QByteArray("\n<!DOCTYPE HTML><html><body>502</body></html>") << htmlOrJson;
        QTest::newRow("json detail") << QByteArray("{\"detail\":\"Not allowed\"}") << htmlOrJson;
        QTest::newRow("json error") << QByteArray("{\"error\":\"x\"}") << htmlOrJson;
        QTest::newRow("json with a blank passes")
            << QByteArray("{ \"detail\": \"looks like data\"}") << QString();
        QTest::newRow("4 bytes pass") << QByteArray("a,b\n") << QString();
    }
    void downloadedContentIsChecked() {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        Fixture f;
        f.backend.on("GET", kExportPath, FakeResponse{200, body, "text/csv", {}});
        const ExportResult result = awaitTask(f.service.executeBackendExport({}, f.record(), nullptr));
        QVERIFY(f.leftInTemporary().isEmpty());
        if (error.isEmpty()) {
            QVERIFY(result.success);
            QCOMPARE(readAll(result.file->absoluteFilePath()), body);
            return;
        }
        QVERIFY(!result.success);
        QCOMPARE(result.errorMessage.value_or(QString()), error);
        QCOMPARE(f.events.last().status, ExportStatus::failed);
        QCOMPARE(f.events.last().message, error);
        QVERIFY(f.downloads().isEmpty());
    }

    void refusalsHaveTheirOwnTexts_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("403") << 403
                             << "Access Denied: You are not authorised to export this report. Ask your "
                                "administrator for export permission.";
        QTest::newRow("401 after the refresh")
            << 401 << "Session Expired: Please re-authenticate before exporting records.";
        QTest::newRow("500") << 500
                             << "Export failed: A server error occurred while processing the request. Our "
                                "technical staff has been notified.";
    }
    void refusalsHaveTheirOwnTexts() {
        QFETCH(int, status);
        QFETCH(QString, error);
        Fixture f;
        awaitTask(f.storage.saveAuthTokens("acc", "ref", "school-9"));
        f.backend.on("POST", "/api/v1/auth/refresh/", FakeResponse::json(401, R"({"detail":"expired"})"));
        f.backend.on("GET", kExportPath, FakeResponse::json(status, R"({"detail":"no"})"));
        const ExportResult result = awaitTask(f.service.executeBackendExport({}, f.record(), nullptr));
        QCOMPARE(result.errorMessage.value_or(QString()), error);
        QCOMPARE(f.events.last().status, ExportStatus::failed);
        QVERIFY(f.leftInTemporary().isEmpty());
        QVERIFY(f.downloads().isEmpty());
    }

    void transportErrorWithoutDescriptionGetsTheMappedText() {
        Fixture f;
        // A secure handshake with a plain HTTP server fails without a description of the client's.
        f.client.updateBaseUrl(QStringLiteral("https://127.0.0.1:%1/api/v1").arg(f.backend.port()));
        const ExportResult result = awaitTask(f.service.executeBackendExport({}, f.record(), nullptr));
        QCOMPARE(
            result.errorMessage.value_or(QString()),
            QString(
                "Export failed: Network communication failure. Please check your connection and try again."));
        QVERIFY(f.leftInTemporary().isEmpty());
    }

    void cancelDuringTheDownload() {
        Fixture f;
        f.backend.on("GET", kExportPath, streamed(QList<QByteArray>(40, QByteArray(1000, 'x')), true, 30ms));
        auto token = std::make_shared<CancelToken>();
        ExportProgressCallback onProgress = [&f, token](const ExportProgress& progress) {
            f.events.append(progress);
            if (progress.status == ExportStatus::downloading && progress.receivedBytes > 0)
                token->cancel("User cancelled export");
        };
        const ExportResult result = awaitTask(f.service.executeBackendExport({}, onProgress, token));
        QVERIFY(!result.success);
        QCOMPARE(result.errorMessage.value_or(QString()), QString("Export operation was cancelled by user."));
        QCOMPARE(f.events.last().status, ExportStatus::cancelled);
        QCOMPARE(f.events.last().message, QString("Export cancelled by user."));
        QVERIFY(!f.statuses().contains(ExportStatus::failed));
        QVERIFY(f.leftInTemporary().isEmpty());
        QVERIFY(f.downloads().isEmpty());
    }

    void datesOutOfOrderThrowBeforeAnything() {
        Fixture f;
        ExportRequest request;
        request.dateFrom = QDateTime(QDate(2025, 2, 1), QTime());
        request.dateTo = QDateTime(QDate(2025, 1, 1), QTime());
        try {
            awaitTask(f.service.executeBackendExport(request, f.record(), nullptr));
            QFAIL("expected an argument error");
        } catch (const std::invalid_argument& error) {
            QCOMPARE(QString(error.what()), QString("Start date cannot be after end date."));
        }
        QVERIFY(f.events.isEmpty());
        QCOMPARE(f.backend.requests().size(), 0);
        QVERIFY(f.leftInTemporary().isEmpty());
    }

    void redirectsStayWithinTheApiOrigin() {
        Fixture f;
        FakeBackend elsewhere;
        elsewhere.on("GET", "/file.csv", FakeResponse{200, "stolen,session\n", "text/csv", {}});
        f.backend.on("GET", kExportPath,
                     FakeResponse{302, {}, "text/plain", {{"Location", elsewhere.url("/file.csv")}}});
        f.backend.on("GET", "/api/v1/reports/ready/", FakeResponse{200, "ready,file\n", "text/csv", {}});
        const ExportResult refused = awaitTask(f.service.executeBackendExport({}, f.record(), nullptr));
        QVERIFY(!refused.success);
        QCOMPARE(elsewhere.requests().size(), 0);

        f.backend.on("GET", kExportPath,
                     FakeResponse{302, {}, "text/plain", {{"Location", "/api/v1/reports/ready/"}}});
        const ExportResult followed = awaitTask(f.service.executeBackendExport({}, f.record(), nullptr));
        QVERIFY(followed.success);
        QCOMPARE(readAll(followed.file->absoluteFilePath()), QByteArray("ready,file\n"));
        QVERIFY(f.leftInTemporary().isEmpty());
    }

    void localExportWritesTheCsv() {
        Fixture f;
        const ExportResult result = awaitTask(f.service.executeLocalCsvExport(
            "fee_invoices_export", f.record(), {{"Invoice", "Amount"}, {"INV-1", -5}}));
        QVERIFY(result.success);
        QCOMPARE(result.fileName, QString("fee_invoices_export.csv"));
        const QByteArray expected = QString(QChar(0xFEFF)).toUtf8() + "Invoice,Amount\nINV-1,'-5\n";
        QCOMPARE(readAll(result.file->absoluteFilePath()), expected);
        QCOMPARE(result.fileSizeBytes, expected.size());
        QCOMPARE(f.statuses(), (QList<ExportStatus>{ExportStatus::requesting, ExportStatus::completed}));
        QCOMPARE(f.events.first().fraction, 0.3);
        QCOMPARE(f.events.last().message, QString("Local CSV export completed successfully."));
    }

    void localExportOfNoRowsIsTheByteOrderMark() {
        Fixture f;
        const ExportResult result = awaitTask(f.service.executeLocalCsvExport("empty.csv", f.record(), {}));
        QCOMPARE(readAll(result.file->absoluteFilePath()), QByteArray("\xEF\xBB\xBF"));
    }

    void failedLocalWriteKeepsTheOlderFile() {
        Fixture f;
        const QString path = f.dir.downloadsPath() + "/roster.csv";
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old,file\n");
        old.close();
        ExportResult result;
        {
            const FileSizeLimit limit(64);
            result = awaitTask(f.service.executeLocalCsvExport("roster", f.record(),
                                                               CsvTable(20, CsvRow{"a long enough cell"})));
        }
        QVERIFY(!result.success);
        QVERIFY(result.errorMessage.value_or(QString()).startsWith(
            "Local CSV export failed: FileSystemException: "));
        QCOMPARE(f.events.last().status, ExportStatus::failed);
        QCOMPARE(readAll(path), QByteArray("old,file\n"));
        QCOMPARE(f.downloads(), QStringList{"roster.csv"});
    }
};

QTEST_GUILESS_MAIN(SecureExportServiceTest)
#include "tst_SecureExportService.moc"
