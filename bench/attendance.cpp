// The attendance register: an offline save of 60 students through AttendanceLocalRepository against
// raw SQLCipher doing the same writes (60 upserts and one outbox insert in one transaction), and one
// key on a 60-line and a 1,000-line register shown in its page, redraw included. Targets: the save at most 2
// times the raw writes and under 16 ms; a key under 2 ms on both registers. Run: build/bench/bench_attendance

#include "RawStudentStore.h"
#include "TimedRuns.h"
#include "core/di/ServiceLocator.h"
#include "core/platform/LocalTimeZone.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/attendance/data/repositories/AttendanceLocalRepository.h"
#include "features/attendance/data/repositories/AttendanceRemoteRepository.h"
#include "features/attendance/domain/AttendanceRegister.h"
#include "features/attendance/presentation/AttendancePage.h"
#include "features/attendance/presentation/AttendanceRegisterModel.h"
#include "features/attendance/presentation/AttendanceRegisterView.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/TestAppDir.h"
#include "support/TestStore.h"
#include "ui/theme/AppTheme.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
// Times two things: storing a register offline, and answering one key press in the shown page. The
// save runs through the application's repository and again through hand-written statements, with
// rows, key and payload built the same way, so the ratio shows what the repository layer adds. The
// key benchmark loads the page from a fake backend and waits for its repaint. The two stores are
// globals made on first use and kept between calls; main passes a release step that drops them
// after printSummary has read the times.
constexpr int kSaved = 60;
const QDateTime kDay(QDate(2026, 3, 15), QTime(9, 0));

// Every seventh row, beginning with the first, is absent: a register of 60 has 9 absent (rows 0,
// 7, up to 56) and 51 present.
QList<AttendanceRowModel> registerOf(int count) {
    QList<AttendanceRowModel> rows;
    for (int i = 0; i < count; ++i)
        rows.append({QStringLiteral("stu-%1").arg(i), QStringLiteral("ADM-%1").arg(i),
                     QStringLiteral("Student %1").arg(i),
                     i % 7 == 0 ? AttendanceStatus::absent : AttendanceStatus::present, QString()});
    return rows;
}

struct SaveStore {
    TestAppDir dir;
    TestKeyStore keys;
    // The database is made with keys and the repository is made from the database, so these
    // members must stay in this order: they are destroyed in reverse, repository first.
    std::unique_ptr<AppDatabase> db = makeTestDatabase(keys);
    AttendanceLocalRepository repository{*db};
};
std::unique_ptr<SaveStore> g_store;
// Both save benchmarks draw from this counter, so no two saves in a run ask for a key with the
// same number.
qint64 g_saves = 0;

// What the register's Save does without a backend: rows, key and payload, then the transaction.
void BM_OfflineSave(benchmark::State& state) {
    if (!g_store)
        g_store = std::make_unique<SaveStore>();
    awaitTask(g_store->db->getAllStudents()); // the opening is not part of the measure
    // Made outside the loop, so building this list is not timed, while the key, the payload and
    // the table rows are.
    const QList<AttendanceRowModel> rows = registerOf(kSaved);
    for (auto _ : state) {
        const QString day = AttendanceBulk::dateKey(kDay);
        const QString key = AttendanceBulk::offlineKey(day, ++g_saves);
        const QString payload =
            QString::fromStdString(AttendanceBulk::body(day, AttendanceBulk::records(rows)).dump());
        awaitTask(g_store->repository.recordBulkOfflineAttendance(
            key, AttendanceBulk::offlineRows(rows, kDay, QStringLiteral("tenant-1")), payload));
    }
}
BENCHMARK(BM_OfflineSave)->Unit(benchmark::kMillisecond);

// --- the same writes through raw SQLCipher ---------------------------------------------------------

struct RawSaveStore {
    TestAppDir dir;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* queue = nullptr;

    // The tables must exist before the two statements are prepared, since preparing resolves table
    // and column names.
    RawSaveStore() {
        using rawstore::check;
        check(sqlite3_open_v2((dir.path() + "/raw.sqlite").toUtf8().constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr),
              db);
        const QByteArray key = "PRAGMA key = '" + generateStoreKey().toUtf8() + "';";
        check(sqlite3_exec(db, key.constData(), nullptr, nullptr, nullptr), db);
        // journal_mode touches the file, so the key and the cipher setting have to come before it.
        // With WAL and synchronous FULL each commit waits for the log to be synced to disk, and
        // that wait is part of the raw figure.
        check(sqlite3_exec(
                  db,
                  "PRAGMA cipher_compatibility = 4; PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL;"
                  " PRAGMA synchronous = FULL;",
                  nullptr, nullptr, nullptr),
              db);
        TestKeyStore unused;
        auto definitions = makeTestDatabase(unused);
        for (const QString& create : {definitions->attendanceTable().createTableStatement(),
                                      definitions->syncOutboxTable().createTableStatement()})
            check(sqlite3_exec(db, create.toUtf8().constData(), nullptr, nullptr, nullptr), db);
        check(sqlite3_prepare_v3(
                  db,
                  "INSERT INTO attendance_table (local_id, tenant_id, student_local_id, "
                  "attendance_date, status, remarks, sync_status) VALUES (?, ?, ?, ?, ?, ?, ?) "
                  "ON CONFLICT (local_id) DO UPDATE SET tenant_id = excluded.tenant_id, "
                  "student_local_id = excluded.student_local_id, attendance_date = "
                  "excluded.attendance_date, status = excluded.status, remarks = excluded.remarks, "
                  "sync_status = excluded.sync_status",
                  -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr),
              db);
        // Method, entity and status are constants in the SQL, leaving four values to bind. Unlike
        // the upsert it has no conflict clause, so a row that breaks a constraint ends the run
        // through check.
        check(sqlite3_prepare_v3(db,
                                 "INSERT INTO sync_outbox_table (idempotency_key, endpoint, http_method, "
                                 "entity_name, entity_local_id, payload_json, status) VALUES (?, ?, 'POST', "
                                 "'AttendanceBulk', ?, ?, 'queued')",
                                 -1, SQLITE_PREPARE_PERSISTENT, &queue, nullptr),
              db);
    }
    ~RawSaveStore() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(queue);
        sqlite3_close_v2(db);
    }
    RawSaveStore(const RawSaveStore&) = delete;
    RawSaveStore& operator=(const RawSaveStore&) = delete;

    // Writes the rows and their outbox entry in one transaction, so both are kept or neither is.
    // Text is bound without copying, so rows, key and payload must stay unchanged until the call
    // returns.
    void save(const QList<AttendanceTableCompanion>& rows, const QString& key, const QString& payload) {
        using rawstore::bindText;
        using rawstore::check;
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        for (const AttendanceTableCompanion& row : rows) {
            bindText(upsert, 1, *row.localId);
            bindText(upsert, 2, *row.tenantId);
            bindText(upsert, 3, *row.studentLocalId);
            sqlite3_bind_int64(upsert, 4, row.attendanceDate->toSecsSinceEpoch());
            bindText(upsert, 5, *row.status);
            bindText(upsert, 6, row.remarks->value_or(QString()));
            bindText(upsert, 7, *row.syncStatus);
            check(sqlite3_step(upsert), db);
            sqlite3_reset(upsert);
        }
        // The key is bound twice, as the outbox row's idempotency key and as its entity's local
        // id.
        bindText(queue, 1, key);
        bindText(queue, 2, AttendanceLocalRepository::bulkEndpoint);
        bindText(queue, 3, key);
        bindText(queue, 4, payload);
        check(sqlite3_step(queue), db);
        sqlite3_reset(queue);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }
};
std::unique_ptr<RawSaveStore> g_raw;

// Prepares key, payload and rows inside the loop just as BM_OfflineSave does, so that work weighs
// equally on both sides of the ratio. The store is opened before the loop and is not timed.
void BM_RawOfflineSave(benchmark::State& state) {
    if (!g_raw)
        g_raw = std::make_unique<RawSaveStore>();
    const QList<AttendanceRowModel> rows = registerOf(kSaved);
    for (auto _ : state) {
        const QString day = AttendanceBulk::dateKey(kDay);
        const QString key = AttendanceBulk::offlineKey(day, ++g_saves);
        const QString payload =
            QString::fromStdString(AttendanceBulk::body(day, AttendanceBulk::records(rows)).dump());
        g_raw->save(AttendanceBulk::offlineRows(rows, kDay, QStringLiteral("tenant-1")), key, payload);
    }
}
BENCHMARK(BM_RawOfflineSave)->Unit(benchmark::kMillisecond);

// --- one key on a shown register -------------------------------------------------------------------

// The register page as the application shows it, theme and figures included, loaded from the fake
// backend with `lines` students of its first class and section.
struct ShownRegister {
    BackendClient backend;
    std::unique_ptr<AttendancePage> page;

    explicit ShownRegister(int lines) {
        ServiceLocator& locator = ServiceLocator::instance();
        locator.reset();
        DioClient* client = &backend.client;
        locator.registerLazySingleton<StudentRemoteRepository>(
            [client] { return std::make_unique<StudentRemoteRepository>(*client); });
        locator.registerLazySingleton<AttendanceRemoteRepository>(
            [client] { return std::make_unique<AttendanceRemoteRepository>(*client); });
        locator.registerLazySingleton<AcademicsRepository>(
            [client] { return std::make_unique<AcademicsRepository>(*client); });
        // The routes are set before the page is built, so no request of its can arrive ahead of
        // them. The students below carry the names of this one class and section, Grade 10 and A.
        backend.backend.on(
            "GET", "/api/v1/academics/classes/",
            FakeResponse::json(200, R"([{"id": "c1", "name": "Grade 10", "sections": [{"id": "s1", "name": "A"}]}])"));
        nlohmann::ordered_json students = nlohmann::ordered_json::array();
        for (int i = 0; i < lines; ++i)
            students.push_back({{"id", "stu-" + std::to_string(i)},
                                {"admission_number", "ADM-" + std::to_string(i)},
                                {"full_name", "Student " + std::to_string(i)},
                                {"current_class", "Grade 10"},
                                {"section_name", "A"}});
        backend.backend.on("GET", "/api/v1/students/",
                           FakeResponse::json(200, QByteArray::fromStdString(students.dump())));
        backend.backend.on("GET", "/api/v1/attendance/students/", FakeResponse::json(200, "[]"));
        page = std::make_unique<AttendancePage>();
        page->resize(1280, 800);
        page->show();
        QApplication::setActiveWindow(page.get());
        // Replies arrive through the event loop, which qWaitFor keeps running for up to five
        // seconds by default. The row count and the focus on row 0 are awaited as well as the
        // loading flag, so the first key meets a filled register.
        if (!QTest::qWaitFor([this, lines] {
                return !page->isLoading() && page->registerModel()->rowCount() == lines &&
                       page->registerView()->focusedRow() == 0;
            }))
            qWarning("the register did not load");
    }
    ~ShownRegister() {
        // The page goes while the locator's repositories still exist, and the locator is emptied
        // while the client they point to does.
        page.reset();
        ServiceLocator::instance().reset();
    }
    ShownRegister(const ShownRegister&) = delete;
    ShownRegister& operator=(const ShownRegister&) = delete;
};

// Counts the paints a widget receives.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on, so the widget still paints; true would swallow it.
        return false;
    }
};

// One letter on a line in the middle of the register, timed until the list has repainted (the
// figures repaint in the same pass). The letters alternate, so every key changes a mark, two
// figures and the focus.
void BM_RegisterKey(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    ShownRegister shown(lines);
    AttendanceRegisterView* view = shown.page->registerView();
    PaintCounter counter;
    // A scrolling view paints its contents on the viewport, so a filter on the view itself would
    // miss these events.
    view->viewport()->installEventFilter(&counter);
    const int line = lines / 2;
    bool absent = true;
    for (auto _ : state) {
        state.PauseTiming();
        // The focus returns to the line and pending events are drained while the clock is stopped,
        // so a repaint caused by this move is not taken for the key's.
        view->focusRow(line);
        QCoreApplication::processEvents();
        const int paintsBefore = counter.paints;
        state.ResumeTiming();
        QTest::keyClick(view, absent ? Qt::Key_A : Qt::Key_P);
        // keyClick delivers the key at once, but the repaint it asks for comes through the event
        // loop. The one-second limit keeps the wait from hanging if none comes.
        QDeadlineTimer deadline(1000);
        while (counter.paints == paintsBefore && !deadline.hasExpired())
            QCoreApplication::processEvents();
        // TimedRuns leaves out a run that ended in an error, so the summary prints no line for
        // this size. The loop must be left after SkipWithError.
        if (counter.paints == paintsBefore) {
            state.SkipWithError("the key caused no repaint");
            break;
        }
        absent = !absent;
    }
}
// Each argument becomes part of the name, BM_RegisterKey/60 and BM_RegisterKey/1000, and
// printSummary looks the times up by those names.
BENCHMARK(BM_RegisterKey)->Arg(60)->Arg(1000)->Unit(benchmark::kMicrosecond);

void printSummary(const TimedRuns& runs) {
    // A time is missing when its benchmark was filtered out or failed, and the ratio needs both.
    // With 6 ms and 4 ms it prints 1.50x.
    const auto save = runs.time("BM_OfflineSave");
    const auto raw = runs.time("BM_RawOfflineSave");
    if (save && raw)
        std::printf(
            "offline save of %d students: %.2f ms (target < 16 ms), raw SQLCipher %.2f ms, ratio %.2fx "
            "(target <= 2x)\n",
            kSaved, *save, *raw, *save / *raw);
    for (const char* lines : {"60", "1000"}) {
        // Key times are kept in microseconds, the unit of their benchmark, so 850 prints as 0.850
        // ms; the save times are already in milliseconds.
        if (const auto key = runs.time(std::string("BM_RegisterKey/") + lines))
            std::printf("one key on a %s-line register: %.3f ms (target < 2 ms)\n", lines, *key / 1000.0);
    }
}
} // namespace

int main(int argc, char** argv) {
    // Resetting an empty pointer does nothing, so this also works when a filter kept a store from
    // being made.
    const auto release = [] {
        g_raw.reset();
        g_store.reset();
    };
    // The application always paints with its style sheet.
    return runTimedBenchmarks<QApplication>(argc, argv, printSummary, release,
                                            [] { AppTheme::apply(AppTheme::lightTheme()); });
}
