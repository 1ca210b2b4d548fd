// Saving a marks sheet of 60 and 1,000 students through ExaminationService on an encrypted store,
// beside raw SQLCipher doing the same durable writes (one prepared upsert for the rows, the outbox
// row and its school, one transaction, the store's journal and sync settings), and one keystroke in
// the marks field of a 1,000-line sheet (model, grade, figures and the grid's repaint).
// Run: build/bench/bench_exam_marks

#include "RawStudentStore.h"
#include "TimedRuns.h"
#include "core/platform/LocalTimeZone.h"
#include "core/storage/database/OutboxTenants.h"
#include "features/examination/domain/services/ExaminationService.h"
#include "features/examination/presentation/MarksSheetDelegate.h"
#include "features/examination/presentation/MarksSheetModel.h"
#include "support/AwaitTask.h"
#include "support/TestAppDir.h"
#include "support/TestStore.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
const QString kTenant = QStringLiteral("school-1");

// The initialisers are positional and must follow the field order of ExamMarksSheet. Each call
// returns the same schedule id, so repeated saves address one and the same sheet.
ExamMarksSheet sheet() {
    return {kTenant,
            QStringLiteral("MIDTERM_EXAMINATION_2026-GRADE_10-SECTION_A-MATHEMATICS"),
            QStringLiteral("Midterm Examination 2026"),
            QStringLiteral("Mathematics"),
            QStringLiteral("Grade 10"),
            QStringLiteral("Section A")};
}

// Depends only on the count, so the service run, the raw run and the grid all work on identical
// students and marks.
QList<ExamStudentRow> rowsOf(int count) {
    QList<ExamStudentRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        ExamStudentRow row;
        // The index is padded to twelve digits to fill the last group of a UUID: student 7 ends in
        // 000000000007. Ids are therefore unique within a sheet and equal from one call to the
        // next.
        row.studentLocalId = QStringLiteral("5c1d2b8e-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
        row.studentName = QStringLiteral("Student %1").arg(i);
        row.rollNumber = QStringLiteral("R-%1").arg(i, 4, 10, QLatin1Char('0'));
        row.maxMarks = 100;
        // Students 0, 7, 14 and so on keep no mark, so the unset case is part of the measure: 9 of
        // 60 rows, 143 of 1,000. Others get a whole mark, plus a half for odd indexes: student 3
        // has 111 % 100 + 0.5 = 11.5. The highest possible is 99.5, below maxMarks.
        if (i % 7)
            row.marksObtained = (i * 37) % 100 + 0.5 * (i % 2);
        rows.append(row);
    }
    return rows;
}

// The member order matters: the database is built from the keys and the service from the database,
// and destruction runs the other way, so the service goes before the database it refers to and the
// directory goes last.
struct StoreFixture {
    TestAppDir dir;
    TestKeyStore keys;
    std::unique_ptr<AppDatabase> db = makeTestDatabase(keys);
    ExaminationService service{*db};
};

// One store serves all the argument sets of the benchmark; main's clean-up callback releases it.
std::unique_ptr<StoreFixture> g_store;

StoreFixture& store() {
    if (!g_store) {
        g_store = std::make_unique<StoreFixture>();
        awaitTask(g_store->db->getAllStudents()); // the opening is not part of the measure
    }
    return *g_store;
}

// Empties the marks and the outbox in one transaction, so a run does not inherit the queued
// uploads of the one before it.
void clearSheet(AppDatabase& db) {
    awaitTask(db.transaction([](DatabaseSession& session) {
        session.deleteWhere<ExamMarksTableData>({});
        session.deleteWhere<SyncOutboxTableData>({});
    }));
}

// Arg 0: rows; arg 1: 0 into an empty table, 1 over the sheet's rows already stored.
void BM_SaveBulkExamMarks(benchmark::State& state) {
    StoreFixture& fixture = store();
    QList<ExamStudentRow> rows = rowsOf(static_cast<int>(state.range(0)));
    clearSheet(*fixture.db);
    // This untimed save puts the rows in place for the "saved again" case, whose first timed
    // iteration must already find them. In the "new rows" case the loop clears them again.
    awaitTask(fixture.service.saveBulkExamMarks(sheet(), rows));
    for (auto _ : state) {
        // Only the "new rows" case needs an empty table before each save. The clearing is a
        // durable transaction of its own, so it is kept off the clock.
        if (state.range(1) == 0) {
            state.PauseTiming();
            clearSheet(*fixture.db);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(awaitTask(fixture.service.saveBulkExamMarks(sheet(), rows)));
    }
    // Counts students and not saves, so the reported rate can be compared between sheets of 60 and
    // 1,000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// These arguments become part of the run names, such as BM_SaveBulkExamMarks/60/0, which
// printSummary looks up. They must match there and in BM_RawMarksUpsert, or the comparison line is
// left out.
BENCHMARK(BM_SaveBulkExamMarks)
    ->Args({60, 0})
    ->Args({60, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

// --- raw SQLCipher --------------------------------------------------------------------------------

// A keyed store file holding exam_marks_table and the outbox, written with prepared statements.
struct RawMarksStore {
    // Declared first so that it is destroyed last, after the destructor body has closed the
    // database file inside it.
    TestAppDir dir;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* queue = nullptr;
    sqlite3_stmt* queuedUnder = nullptr;

    // The order is fixed: open, key, settings, tables, statements. SQLCipher needs the key before
    // anything reads the file, and a statement can only be prepared once the tables it names
    // exist.
    RawMarksStore() {
        using rawstore::check;
        // NOMUTEX drops SQLite's own locking on the connection, so it must not be used from two
        // threads at once.
        check(sqlite3_open_v2((dir.path() + "/raw.sqlite").toUtf8().constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr),
              db);
        const QByteArray key = "PRAGMA key = '" + generateStoreKey().toUtf8() + "';";
        check(sqlite3_exec(db, key.constData(), nullptr, nullptr, nullptr), db);
        // A commit as durable as the store's: one synced append to the write-ahead log.
        check(sqlite3_exec(
                  db,
                  "PRAGMA cipher_compatibility = 4; PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL;"
                  " PRAGMA synchronous = FULL;",
                  nullptr, nullptr, nullptr),
              db);
        // A throwaway database, asked only for its CREATE statements, so the raw tables have the
        // same columns and constraints as the application's. The key store is declared first and
        // so outlives it.
        TestKeyStore unused;
        auto definitions = makeTestDatabase(unused);
        for (const QString& create :
             {definitions->examMarksTable().createTableStatement(),
              definitions->syncOutboxTable().createTableStatement(), OutboxTenants::createTableStatement()})
            check(sqlite3_exec(db, create.toUtf8().constData(), nullptr, nullptr, nullptr), db);
        // PERSISTENT tells SQLite the statement will be kept and reused, as it is for each save.
        // The method, entity name and status are fixed in the text; the four placeholders are the
        // key, endpoint, schedule id and payload.
        check(sqlite3_prepare_v3(db,
                                 "INSERT INTO sync_outbox_table (idempotency_key, endpoint, http_method, "
                                 "entity_name, entity_local_id, payload_json, status) VALUES (?, ?, 'POST', "
                                 "'ExamMarksBulk', ?, ?, 'queued')",
                                 -1, SQLITE_PREPARE_PERSISTENT, &queue, nullptr),
              db);
        check(sqlite3_prepare_v3(db,
                                 "INSERT INTO sync_outbox_tenants_table (idempotency_key, tenant_id) "
                                 "VALUES (?, ?)",
                                 -1, SQLITE_PREPARE_PERSISTENT, &queuedUnder, nullptr),
              db);
        // The fifteen placeholders follow the column list, and save() binds by that position, so a
        // column added here shifts the numbers there. A new local_id inserts; a known one
        // overwrites the other fourteen columns, which is how the "saved again" case works.
        const char* sql =
            "INSERT INTO exam_marks_table (local_id, tenant_id, exam_schedule_id, exam_title, subject_name, "
            "class_name, section_name, student_local_id, student_name, roll_number, max_marks, "
            "marks_obtained, "
            "grade, sync_status, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
            "ON CONFLICT (local_id) DO UPDATE SET tenant_id = excluded.tenant_id, exam_schedule_id = "
            "excluded.exam_schedule_id, exam_title = excluded.exam_title, subject_name = "
            "excluded.subject_name, "
            "class_name = excluded.class_name, section_name = excluded.section_name, student_local_id = "
            "excluded.student_local_id, student_name = excluded.student_name, roll_number = "
            "excluded.roll_number, max_marks = excluded.max_marks, marks_obtained = excluded.marks_obtained, "
            "grade = excluded.grade, sync_status = excluded.sync_status, updated_at = excluded.updated_at";
        check(sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr), db);
    }
    // Statements are finalised before the connection, because sqlite3_close_v2 keeps a connection
    // alive while any of its statements remain.
    ~RawMarksStore() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(queue);
        sqlite3_finalize(queuedUnder);
        sqlite3_close_v2(db);
    }
    // A copy would finalise the same statements and close the same connection a second time.
    RawMarksStore(const RawMarksStore&) = delete;
    RawMarksStore& operator=(const RawMarksStore&) = delete;

    void clear() {
        rawstore::check(sqlite3_exec(db,
                                     "DELETE FROM exam_marks_table; DELETE FROM sync_outbox_table; "
                                     "DELETE FROM sync_outbox_tenants_table;",
                                     nullptr, nullptr, nullptr),
                        db);
    }

    // The rows under `ids`, then one outbox row for the sheet with its school, in one transaction.
    void save(const ExamMarksSheet& sheet, const QList<ExamStudentRow>& rows, const QList<QString>& ids) {
        using rawstore::bindText;
        using rawstore::check;
        // One instant serves the payload and the updated_at of all rows, so the queued upload and
        // the stored rows agree on when the sheet was saved.
        const QDateTime savedAt = QDateTime::currentDateTime();
        // A fresh key for each save, so the plain INSERT into the outbox does not collide with
        // earlier saves of the same sheet. Without a clear() in between, the outbox grows by one
        // row per save.
        const QString batch = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Serialised before BEGIN, so the transaction is not held open for it, yet still inside
        // save() and so part of the measured time.
        const QString payload = ExaminationService::payloadJson(sheet, rows, savedAt);
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        const qint64 now = savedAt.toSecsSinceEpoch();
        const QString pending = QStringLiteral("pending_insert");
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const ExamStudentRow& row = rows[i];
            // ids runs parallel to rows: it must hold at least as many entries, and the same id at
            // the same index for a second save to update instead of insert.
            bindText(upsert, 1, ids[i]);
            bindText(upsert, 2, sheet.tenantId);
            bindText(upsert, 3, sheet.examScheduleId);
            bindText(upsert, 4, sheet.examTitle);
            bindText(upsert, 5, sheet.subjectName);
            bindText(upsert, 6, sheet.className);
            bindText(upsert, 7, sheet.sectionName);
            bindText(upsert, 8, row.studentLocalId);
            bindText(upsert, 9, row.studentName);
            bindText(upsert, 10, row.rollNumber);
            sqlite3_bind_double(upsert, 11, row.maxMarks);
            // The NULL has to be bound explicitly, because sqlite3_reset keeps earlier bindings.
            // If it were skipped, student 7, who has no mark, would be stored with the mark of
            // student 6.
            if (row.marksObtained)
                sqlite3_bind_double(upsert, 12, *row.marksObtained);
            else
                sqlite3_bind_null(upsert, 12);
            bindText(upsert, 13, row.grade);
            bindText(upsert, 14, pending);
            sqlite3_bind_int64(upsert, 15, now);
            check(sqlite3_step(upsert), db);
            // Needed before the next round of binds: SQLite refuses to bind to a statement that
            // has been stepped and not reset.
            sqlite3_reset(upsert);
        }
        bindText(queue, 1, batch);
        bindText(queue, 2, ExaminationService::bulkEndpoint);
        bindText(queue, 3, sheet.examScheduleId);
        bindText(queue, 4, payload);
        check(sqlite3_step(queue), db);
        sqlite3_reset(queue);
        // The same batch key goes into both tables; it is what ties the queued upload to its
        // school.
        bindText(queuedUnder, 1, batch);
        bindText(queuedUnder, 2, sheet.tenantId);
        check(sqlite3_step(queuedUnder), db);
        sqlite3_reset(queuedUnder);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }
};

std::unique_ptr<RawMarksStore> g_raw;

// The counterpart of BM_SaveBulkExamMarks, with the same rows, arguments and pauses, so that the
// ratio of the two times shows what the service adds to the bare writes.
void BM_RawMarksUpsert(benchmark::State& state) {
    if (!g_raw)
        g_raw = std::make_unique<RawMarksStore>();
    RawMarksStore& raw = *g_raw;
    const QList<ExamStudentRow> rows = rowsOf(static_cast<int>(state.range(0)));
    // Made once, outside the loop, and reused by each save. New ids per iteration would turn the
    // "saved again" case into plain inserts.
    QList<QString> ids;
    for (qsizetype i = 0; i < rows.size(); ++i)
        ids.append(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The store is shared between argument sets, and each set makes new ids, so rows left from an
    // earlier set would stay in the table beside the new ones.
    raw.clear();
    raw.save(sheet(), rows, ids);
    for (auto _ : state) {
        if (state.range(1) == 0) {
            state.PauseTiming();
            raw.clear();
            state.ResumeTiming();
        }
        raw.save(sheet(), rows, ids);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RawMarksUpsert)
    ->Args({60, 0})
    ->Args({60, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

// --- one keystroke on a 1,000-line sheet ----------------------------------------------------------

// The sheet's grid as the page builds it, with the figures the page recomputes on every change.
struct SheetGrid {
    // The view does not own its model or delegate. Declaring it after them means it is destroyed
    // first, while both still exist.
    MarksSheetModel model;
    MarksSheetDelegate delegate;
    QTableView view;
    QString figures;

    SheetGrid() {
        QList<MarksSheetModel::Line> lines;
        // The text is what the marks field starts with: "11.5" for student 3, and an empty string
        // for a student without a mark.
        for (const ExamStudentRow& row : rowsOf(1000))
            lines.append({row, row.marksObtained ? QString::number(*row.marksObtained) : QString()});
        model.setLines(lines);
        // Connected after setLines, so figures stays empty until the first later change. The slot
        // runs directly inside the signal, which puts the recount, the average and the validity
        // check into the time of the keystroke.
        QObject::connect(&model, &MarksSheetModel::sheetChanged, [this] {
            figures = QString::number(model.lines().size()) + QString::number(model.recordedCount()) +
                      model.classAverageText() + (model.hasInvalidMark() ? "!" : "");
        });
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.setEditTriggers(QAbstractItemView::CurrentChanged);
        view.verticalHeader()->setDefaultSectionSize(MarksSheetDelegate::kRowHeight);
        view.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        view.resize(1200, 700);
        view.show();
        // Row 5 is near the top of the view, so it is visible when painted, and it already has a
        // mark: 185 % 100 + 0.5 = 85.5.
        const QModelIndex middle = model.index(5, MarksSheetModel::MarksColumn);
        view.setCurrentIndex(middle);
        view.edit(middle);
        // Handles the events waiting from showing the view and opening the editor, so that they do
        // not fall into the first timed keystroke.
        QApplication::processEvents();
    }
};

// Two keystrokes an iteration (a digit, then Backspace), each followed by the repaint it causes.
void BM_MarksKeystroke(benchmark::State& state) {
    SheetGrid grid;
    // The editor belongs to the delegate and exists only while the cell is being edited. Without
    // it there is nothing to type into, so the run is reported as an error and left before the
    // pointer is used.
    QLineEdit* field = grid.delegate.openEditor();
    if (!field) {
        state.SkipWithError("no open marks field");
        return;
    }
    field->setFocus();
    for (auto _ : state) {
        // keyClick delivers the key at once, but the repaint it asks for is only queued;
        // processEvents carries it out within the timed section. The Backspace takes the digit off
        // again, so the text does not grow with the iterations.
        QTest::keyClick(field, Qt::Key_7);
        QApplication::processEvents();
        QTest::keyClick(field, Qt::Key_Backspace);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
// The unit matters to printSummary, which halves the time for the two keys and divides by 1,000:
// 3,000 µs for an iteration prints as 1.500 ms.
BENCHMARK(BM_MarksKeystroke)->Unit(benchmark::kMicrosecond);

// Pairs the results by run name. A pair is printed only when both times exist, so running with a
// filter drops lines instead of printing a ratio with one side absent.
void printSummary(const TimedRuns& runs) {
    for (const char* rows : {"60", "1000"}) {
        for (const char* again : {"0", "1"}) {
            const std::string args = std::string(rows) + "/" + again;
            const auto save = runs.time("BM_SaveBulkExamMarks/" + args);
            const auto raw = runs.time("BM_RawMarksUpsert/" + args);
            if (!save || !raw)
                continue;
            // The last field differs by size: 60 rows are held to a fixed time, 1,000 rows to a
            // ratio. With 30 ms for the service and 20 ms raw, the line shows 1.50x.
            std::printf("%s rows, %s: saveBulkExamMarks %.2f ms, raw SQLCipher %.2f ms, ratio %.2fx%s\n",
                        rows, again[0] == '0' ? "new rows" : "saved again", *save, *raw, *save / *raw,
                        std::string(rows) == "60" ? " (target: under 16 ms)" : " (target: within 2x raw)");
        }
    }
    if (const auto keystroke = runs.time("BM_MarksKeystroke"))
        std::printf("one keystroke on 1,000 lines: %.3f ms (target: under 16 ms)\n", *keystroke / 2 / 1000.0);
}
} // namespace

// The grid benchmark uses widgets, hence QApplication as the application type. The callback
// releases both stores explicitly, so their files and connections are not left to static
// destruction after main.
int main(int argc, char** argv) {
    return runTimedBenchmarks<QApplication>(argc, argv, printSummary, [] {
        g_raw.reset();
        g_store.reset();
    });
}
