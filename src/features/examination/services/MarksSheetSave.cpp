#include "features/examination/services/MarksSheetSave.h"

#include "core/di/ServiceLocator.h"
#include "core/errors/StateError.h"
#include "core/sync/SyncEngine.h"
#include "features/examination/services/SavedSheet.h"

namespace {
// What the office is told of a sheet saved as `saved` whose queued write was read back as `back`.
SaveOutcome toldOf(const SavedSheet& saved, const QueuedReadBack& back) {
    if (!back.read)
        return {SaveOutcome::Tone::warning, saved.uncheckedText()};
    if (!back.queued)
        return {SaveOutcome::Tone::success, saved.sentText()};
    switch (queuedWriteStateOf(*back.queued)) {
    case QueuedWriteState::refused:
        return {SaveOutcome::Tone::error, saved.refusedText(back.queued->lastError.value_or(QString()))};
    case QueuedWriteState::setAside:
        return {SaveOutcome::Tone::warning, saved.setAsideText()};
    case QueuedWriteState::inDoubt:
        return {SaveOutcome::Tone::warning, saved.inDoubtText()};
    case QueuedWriteState::waiting:
        break;
    }
    return {SaveOutcome::Tone::warning, saved.waitingText()};
}
} // namespace

QCoro::Task<SaveOutcome> saveMarksSheet(ExaminationService* store, ExamMarksSheet sheet,
                                        QList<ExamStudentRow> rows) {
    if (!store)
        throw StateError(QStringLiteral("The local store is not available."));
    QCoro::Task<QString> saving = store->saveBulkExamMarks(sheet, rows);
    const QString batch = co_await std::move(saving);
    // The sheet goes at once when the server is reachable. A pass already running may have read the
    // outbox before this save, so the save waits for one that starts after it, and tells what became
    // of the write only then.
    if (auto* engine = slIfRegistered<SyncEngine>()) {
        QCoro::Task<bool> passing = engine->syncAfterWrite();
        co_await std::move(passing);
    }
    QCoro::Task<std::optional<SyncOutboxTableData>> queued = store->queuedWrite(batch);
    QCoro::Task<QueuedReadBack> reading = readBackQueued(std::move(queued));
    const QueuedReadBack back = co_await std::move(reading);
    co_return toldOf(SavedSheet{static_cast<int>(rows.size()), marksIn(rows)}, back);
}
