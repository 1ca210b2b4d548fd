#include "core/di/ServiceLocator.h"
#include "core/network/NetworkInfo.h"
#include "core/security/DeviceSecurityService.h"
#include "core/sync/SyncEngine.h"
#include "features/examination/services/MarksSheetSave.h"
#include "support/SyncFixture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(FakeResponse)
Q_DECLARE_METATYPE(SaveOutcome::Tone)

namespace {
const QString kSchool = QStringLiteral("school-9"); // the fixture's signed-in school

// A network that always says the server can be reached.
class ReachableNetwork final : public NetworkInfo {
public:
    NetworkStatus status() const override { return NetworkStatus::online; }
    QCoro::Task<bool> isConnected() override { co_return true; }
    QCoro::Task<bool> checkServerReachability() override { co_return true; }
};

ExamMarksSheet mathematics() {
    return {kSchool,
            QStringLiteral("MIDTERM_EXAMINATION_2026-GRADE_10-SECTION_A-MATHEMATICS"),
            QStringLiteral("Midterm Examination 2026"),
            QStringLiteral("Mathematics"),
            QStringLiteral("Grade 10"),
            QStringLiteral("A")};
}

// Two students, the first marked `first`.
QList<ExamStudentRow> sheetMarking(std::optional<double> first) {
    QList<ExamStudentRow> rows;
    for (const auto& [id, mark] : {std::pair{"101", first}, std::pair{"102", std::optional<double>()}}) {
        ExamStudentRow row;
        row.studentLocalId = QString::fromLatin1(id);
        row.studentName = QStringLiteral("Student ") + row.studentLocalId;
        row.rollNumber = QStringLiteral("R-") + row.studentLocalId;
        row.marksObtained = mark;
        rows.append(row);
    }
    return rows;
}
} // namespace

// A marks sheet saved through the store and the application's sync engine, without widgets.
class MarksSheetSaveTest : public SyncFixtureTest {
    Q_OBJECT

    std::unique_ptr<ExaminationService> m_store;
    ReachableNetwork m_network;
    QTemporaryDir m_wipe;
    std::unique_ptr<DeviceSecurityService> m_device;

    // The sync engine over the fixture's store and server; its first pass's device check answers
    // after `deviceAnswer`.
    void withEngine(std::chrono::milliseconds deviceAnswer = 0ms) {
        SyncFixture& f = fixture();
        FakeResponse device = FakeResponse::json(200, R"({"status":"active"})");
        device.delay = deviceAnswer;
        f.backend.on("GET", "/api/v1/desktop/device-status/", device);
        for (const char* path : {"/api/v1/attendance/", "/api/v1/fees/receipts/", "/api/v1/students/"})
            f.backend.on("GET", path, FakeResponse::json(200, "[]"));
        m_device = std::make_unique<DeviceSecurityService>(
            f.client, f.storage, [](int) {}, m_wipe.path());
        ServiceLocator::instance().registerLazySingleton<SyncEngine>([this, &f] {
            return std::make_unique<SyncEngine>(m_network, f.push, f.pull, f.database, *m_device);
        });
    }

    // The examination service over the fixture's store, which lives as long as the test class.
    ExaminationService* store() {
        if (!m_store)
            m_store = std::make_unique<ExaminationService>(fixture().database);
        return m_store.get();
    }

    SaveOutcome save(std::optional<double> first) {
        return awaitTask(saveMarksSheet(store(), mathematics(), sheetMarking(first)));
    }

private Q_SLOTS:
    void cleanup() {
        ServiceLocator::instance().reset();
        m_device.reset();
    }

    // What the save tells once the pass that followed it has ended, for each answer of the server:
    // only a write no longer queued reads as sent, a refusal gives the server's reason, and a write
    // sent without an answer is in doubt, never waiting. Without a sync engine the sheet waits.
    void whatBecameOfTheSheet_data() {
        QTest::addColumn<bool>("engine");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<SaveOutcome::Tone>("tone");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("queued");
        const FakeResponse recorded = FakeResponse::json(201, "{}");
        QTest::newRow("no sync engine")
            << false << recorded << true << SaveOutcome::Tone::warning
            << "Exam marks of 1 student are saved on this computer and will be sent when the server is "
               "reachable."
            << 1;
        QTest::newRow("recorded") << true << recorded << true << SaveOutcome::Tone::success
                                  << "Exam marks of 1 student saved and sent to the school's server." << 0;
        QTest::newRow("recorded, no mark typed")
            << true << recorded << false << SaveOutcome::Tone::success
            << "The sheet of 2 students was saved without marks and sent to the school's server." << 0;
        QTest::newRow("refused")
            << true << FakeResponse::json(400, R"({"detail":"The exam is closed."})") << true
            << SaveOutcome::Tone::error
            << "Exam marks of 1 student are saved on this computer, but the server refused them: " << 1;
        QTest::newRow("answer cut")
            << true << FakeResponse::dropped() << true << SaveOutcome::Tone::warning
            << "The server did not confirm the sheet of 2 students: it may already be saved. It is kept on "
               "this computer and will be confirmed when the server answers."
            << 1;
    }
    void whatBecameOfTheSheet() {
        QFETCH(bool, engine);
        QFETCH(FakeResponse, answer);
        QFETCH(bool, marked);
        QFETCH(SaveOutcome::Tone, tone);
        QFETCH(QString, told);
        QFETCH(int, queued);
        SyncFixture& f = fixture();
        f.backend.on("POST", ExaminationService::bulkEndpoint, answer);
        if (engine)
            withEngine();
        const SaveOutcome outcome = save(marked ? std::optional(64.0) : std::nullopt);
        QCOMPARE(outcome.tone, tone);
        QVERIFY2(outcome.text.startsWith(told), qPrintable(outcome.text));
        QCOMPARE(f.outbox().size(), queued);
        QCOMPARE(f.backend.count("POST", ExaminationService::bulkEndpoint) > 0, engine);
        QCOMPARE(awaitTask(f.database.select<ExamMarksTableData>()).size(), 2);
    }

    // A pass already running when the sheet is saved may have read the outbox before it: the save
    // tells what became of it only after a pass that started later. The engine, built by the save,
    // starts its first pass at once, and that pass's device check answers late.
    void aPassRunningAtTheSaveIsNotTheOneThatTells() {
        SyncFixture& f = fixture();
        f.backend.on("POST", ExaminationService::bulkEndpoint, FakeResponse::json(201, "{}"));
        withEngine(150ms);
        const SaveOutcome outcome = save(64.0);
        QCOMPARE(outcome.text,
                 QStringLiteral("Exam marks of 1 student saved and sent to the school's server."));
        QVERIFY(f.outbox().isEmpty());
    }

    // A sheet the store refuses (an invalid mark, no school) or no store keeps nothing, and says why.
    void aSheetNotStoredThrows_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("invalid mark") << "mark"
                                      << "Invalid marks entered for Student 101 (R-101): ";
        QTest::newRow("no school") << "school"
                                   << "";
        QTest::newRow("no store") << "store"
                                  << "The local store is not available.";
    }
    void aSheetNotStoredThrows() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        SyncFixture& f = fixture();
        ExamMarksSheet sheet = mathematics();
        if (fault == QLatin1String("school"))
            sheet.tenantId.clear();
        ExaminationService* kept = fault == QLatin1String("store") ? nullptr : store();
        const std::optional<double> mark = fault == QLatin1String("mark") ? 120.0 : 64.0;
        try {
            awaitTask(saveMarksSheet(kept, sheet, sheetMarking(mark)));
            QFAIL("the save did not throw");
        } catch (const std::exception& error) {
            QVERIFY2(QString::fromUtf8(error.what()).startsWith(message), error.what());
        }
        QVERIFY(f.outbox().isEmpty());
        QVERIFY(awaitTask(f.database.select<ExamMarksTableData>()).isEmpty());
    }
};

QTEST_MAIN(MarksSheetSaveTest)
#include "tst_MarksSheetSave.moc"
