/*
 * Runs the download as one chain: fetch the CSV, refuse an empty one, save it under the day's
 * name, then report its size and path. A std::exception at any step skips the rest and becomes an
 * outcome with saved false.
 */
#include "features/students/services/RosterDownload.h"

#include "core/errors/StateError.h"
#include "core/network/FailureMessage.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "features/students/services/RosterFile.h"

QCoro::Task<RosterDownloaded> downloadRoster(StudentRemoteRepository* students, QDate day) {
    try {
        if (!students)
            throw StateError(QStringLiteral("the student directory is not available"));
        auto reading = students->exportStudentsCsv();
        const QByteArray csv = co_await std::move(reading);
        // Checked before the save, so an empty answer writes no file.
        if (csv.isEmpty())
            throw StateError(QStringLiteral("the server sent an empty roster"));
        // The bytes are passed as a copy, so csv can still give its size for the message after the
        // save.
        auto saving = saveRosterFile(csv, rosterFileName(day));
        const QString written = co_await std::move(saving);
        co_return RosterDownloaded{true, QStringLiteral("Downloaded ") + QString::number(csv.size()) +
                                             QStringLiteral(" bytes class roster successfully. Saved to ") +
                                             written};
    } catch (const std::exception& error) {
        co_return RosterDownloaded{false, QStringLiteral("Export error: ") + failureMessage(error)};
    }
}
