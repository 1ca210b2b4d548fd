#include "features/attendance/services/RegisterSave.h"

#include "core/di/ServiceLocator.h"
#include "core/errors/StateError.h"
#include "core/network/DioException.h"
#include "core/network/SchoolMismatch.h"
#include "core/network/WriteOutcome.h"
#include "core/sync/SendTurns.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/WritesOnTheirWay.h"
#include "core/utils/DisplayText.h"
#include "features/attendance/data/repositories/AttendanceLocalRepository.h"
#include "features/attendance/data/repositories/AttendanceRemoteRepository.h"

#include <QLoggingCategory>
#include <exception>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcAttendanceSave, "app.attendance.save")

namespace {
// What a register that writeFailureOf found not sent waits for: the school check that held it back
// names its school or a switch under way; anything else kept it from reaching the server.
RegisterSaveOutcome waitingOutcomeOf(std::exception_ptr unsent) {
    try {
        std::rethrow_exception(unsent);
    } catch (const SchoolMismatch& held) {
        return held.reason() == SchoolMismatch::Reason::switching ? RegisterSaveOutcome::waitingForSwitch
                                                                  : RegisterSaveOutcome::waitingForSchool;
    } catch (...) {
    }
    return RegisterSaveOutcome::waiting;
}

// Stores the register on this computer with one queued write under `key`, in one transaction.
// Answers the write's id.
QCoro::Task<qint64> queueRegister(QList<AttendanceRowModel> rows, QDateTime date, QString key,
                                  RegisterQueueOptions options) {
    auto* local = slIfRegistered<AttendanceLocalRepository>();
    if (!local)
        throw StateError(QStringLiteral("no attendance store is available."));
    // Queued under no school, the write would go out under whichever school signs in next.
    const QString school = options.taken ? options.taken->school : QString();
    if (school.isEmpty())
        throw StateError(QStringLiteral("no school is signed in, so nothing was saved."));
    const QString payload = QString::fromStdString(
        AttendanceBulk::body(AttendanceBulk::dateKey(date), AttendanceBulk::records(rows)).dump());
    QList<AttendanceTableCompanion> stored = AttendanceBulk::offlineRows(rows, date, school);
    auto recordBulkOfflineAttendanceTask =
        local->recordBulkOfflineAttendance(std::move(key), std::move(stored), payload, std::move(options));
    co_return co_await std::move(recordBulkOfflineAttendanceTask);
}

// The register is recorded here, as the newest copy, before its request leaves: whatever ends this
// process from here on, the next start sends this copy under its key before any older one can go.
QCoro::Task<qint64> recordAttempt(QList<AttendanceRowModel> rows, QDateTime date, QString key,
                                  RegisterQueueOptions options) {
    options.endpoint = AttendanceRemoteRepository::bulkPath;
    options.sending = true;
    try {
        auto queueRegisterTask = queueRegister(std::move(rows), std::move(date), std::move(key), options);
        co_return co_await std::move(queueRegisterTask);
    } catch (const StateError&) {
        throw;
    } catch (const std::exception& error) {
        throw StateError(QStringLiteral("the register could not be kept on this computer, so nothing was "
                                        "sent (%1).")
                             .arg(QString::fromUtf8(error.what())));
    }
}

// The server recorded the attempt `copy`: it is settled here in one transaction.
QCoro::Task<RegisterSaveOutcome> settleRecorded(AttendanceLocalRepository* local, qint64 copy) {
    try {
        auto deliveredTask = local->attemptDelivered(copy);
        const bool retired = co_await std::move(deliveredTask);
        co_return retired ? RegisterSaveOutcome::recorded : RegisterSaveOutcome::recordedOlderCopiesKept;
    } catch (const std::exception& error) {
        qCWarning(lcAttendanceSave) << "A recorded register could not be settled here; the next pass does:"
                                    << error.what();
    }
    co_return RegisterSaveOutcome::recordedUnsettled;
}
} // namespace

QCoro::Task<RegisterSaveOutcome> saveRegister(QList<AttendanceRowModel> rows, QDateTime date,
                                              QueuedRegister taken) {
    const QString day = AttendanceBulk::dateKey(date);
    // One key per attempt. A copy queued for the attempt keeps its key, endpoint and body, so a
    // server that applied the attempt recognises the copy as its repeat.
    const QString key =
        AttendanceBulk::offlineKey(day, AttendanceBulk::keyMoment(QDateTime::currentMSecsSinceEpoch()));
    RegisterQueueOptions queued;
    queued.taken = taken;
    // An older copy of this register on its way ends first, and none starts until this save has
    // ended: the server takes the two in the order they were saved.
    QCoro::Task<SendTurns::Turn> waiting = SendTurns::shared().take(taken.sendTurn());
    SendTurns::Turn turn = co_await std::move(waiting);
    auto* remote = slIfRegistered<AttendanceRemoteRepository>();
    if (!remote) {
        auto queueRegisterTask = queueRegister(std::move(rows), std::move(date), key, std::move(queued));
        co_await std::move(queueRegisterTask);
        turn.release(); // the pass below sends this very copy
        if (auto* engine = slIfRegistered<SyncEngine>())
            co_await engine->syncNow();
        co_return RegisterSaveOutcome::storedLocally;
    }

    auto* local = slIfRegistered<AttendanceLocalRepository>();
    std::optional<qint64> copy;
    if (local) {
        auto recordAttemptTask = recordAttempt(rows, date, key, queued);
        copy = co_await std::move(recordAttemptTask);
    }
    WritesOnTheirWay::Sending sending = WritesOnTheirWay::shared().begin(copy);
    std::exception_ptr failure;
    try {
        nlohmann::ordered_json records = AttendanceBulk::records(rows);
        std::optional<QString> school;
        if (!taken.school.isEmpty())
            school = taken.school;
        auto markBulkAttendanceTask =
            remote->markBulkAttendance(day, std::move(records), key, std::move(school));
        const bool recorded = co_await std::move(markBulkAttendanceTask);
        if (!recorded)
            throw UnusableWriteAnswer();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        if (!copy)
            co_return RegisterSaveOutcome::recorded;
        auto settleRecordedTask = settleRecorded(local, *copy);
        co_return co_await std::move(settleRecordedTask);
    }
    const WriteFailure outcome = writeFailureOf(failure);
    const bool unsent = outcome.result == WriteResult::notSent;
    if (!copy) {
        if (outcome.result == WriteResult::refused || unsent)
            std::rethrow_exception(failure);
        // Nowhere to keep it: the teacher is told that the register may have been saved.
        throw std::runtime_error(outcome.failure.message.toStdString());
    }
    try {
        if (outcome.result == WriteResult::refused) {
            auto refusedTask = local->attemptRefused(*copy);
            co_await std::move(refusedTask);
        } else {
            std::optional<QString> doubt;
            if (!unsent)
                doubt = outcome.failure.message;
            auto waitsTask = local->attemptWaits(*copy, std::move(doubt));
            co_await std::move(waitsTask);
        }
    } catch (const std::exception& error) {
        // The copy stays on its way; the next pass sends it again under its key and settles it.
        qCWarning(lcAttendanceSave) << "An unanswered register could not be settled here:" << error.what();
    }
    if (outcome.result == WriteResult::refused)
        std::rethrow_exception(failure);
    if (!unsent)
        co_return RegisterSaveOutcome::inDoubt;
    co_return waitingOutcomeOf(failure);
}

SaveOutcome registerSaveTold(RegisterSaveOutcome outcome, int marked) {
    const QString marks = display::counted(marked, u"attendance mark");
    const QString students = display::counted(marked, u"student");
    switch (outcome) {
    case RegisterSaveOutcome::recorded:
        return {SaveOutcome::Tone::success,
                QStringLiteral("Successfully recorded %1 online on cloud server.").arg(marks)};
    case RegisterSaveOutcome::recordedOlderCopiesKept:
        return {
            SaveOutcome::Tone::warning,
            QStringLiteral("Successfully recorded %1 online on cloud server. Older copies of this register "
                           "kept on this computer could not be removed; they will not be sent.")
                .arg(marks)};
    case RegisterSaveOutcome::recordedUnsettled:
        return {SaveOutcome::Tone::warning,
                QStringLiteral("Successfully recorded %1 online on cloud server, but this computer could not "
                               "note it yet. The register is kept here as the newest copy and is confirmed "
                               "with the server at the next synchronisation; older copies are not sent.")
                    .arg(marks)};
    case RegisterSaveOutcome::waitingForSchool:
        return {
            SaveOutcome::Tone::warning,
            QStringLiteral("The active school changed before the register of %1 was sent, so nothing was "
                           "sent. It is saved on this computer and will be sent when its school is signed "
                           "in again.")
                .arg(students)};
    case RegisterSaveOutcome::waitingForSwitch:
        return {
            SaveOutcome::Tone::warning,
            QStringLiteral("The active school was being switched when the register of %1 would have been "
                           "sent, so nothing was sent. It is saved on this computer and will be sent while "
                           "its school is signed in.")
                .arg(students)};
    case RegisterSaveOutcome::waiting:
        return {
            SaveOutcome::Tone::warning,
            QStringLiteral("The server could not be reached. The register of %1 is saved on this computer "
                           "and will be sent when the server is reachable.")
                .arg(students)};
    case RegisterSaveOutcome::inDoubt:
        return {SaveOutcome::Tone::warning,
                savewords::inDoubt(QStringLiteral("the register of %1").arg(students))};
    case RegisterSaveOutcome::storedLocally:
        break;
    }
    return {SaveOutcome::Tone::success,
            QStringLiteral("Saved %1 locally. Queued for cloud sync.").arg(marks)};
}
