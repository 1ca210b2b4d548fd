/*
 * Turns the register's lines into what a save needs: counts, JSON records and body, the parts of a
 * save's key, and pending rows for the local store. Lines pass from markedLines() through
 * records() to body(), while offlineRows() makes a store row of each line it is given. The last
 * key moment is the only thing that changes between calls, and it is shared by all callers.
 */
#include "features/attendance/domain/AttendanceRegister.h"

#include "features/attendance/data/repositories/AttendanceOutbox.h"

#include <algorithm>
#include <atomic>

using Json = nlohmann::ordered_json;

const QStringList& AttendanceStatus::all() {
    static const QStringList statuses{present, absent, late, leave};
    return statuses;
}

bool AttendanceRowModel::isCounted() const {
    return classroll::isCounted(isOnRoll(), !status.isEmpty());
}

classroll::Count rollCountOf(const QList<AttendanceRowModel>& rows) {
    return classroll::countOf(
        rows, [](const AttendanceRowModel& row) { return row.isOnRoll(); },
        [](const AttendanceRowModel& row) { return !row.status.isEmpty(); });
}

namespace AttendanceBulk {

QString dateKey(const QDateTime& date) {
    return date.date().toString(QStringLiteral("yyyy-MM-dd"));
}

Json record(const AttendanceRowModel& row) {
    Json record = Json::object();
    record["student"] = row.student.toStdString();
    record["status"] = row.status.toUpper().toStdString();
    record["remarks"] = row.remarks.toStdString();
    return record;
}

Json records(const QList<AttendanceRowModel>& rows) {
    Json list = Json::array();
    for (const AttendanceRowModel& row : rows)
        list.push_back(record(row));
    return list;
}

QList<AttendanceRowModel> markedLines(const QList<AttendanceRowModel>& rows) {
    QList<AttendanceRowModel> marked = rows;
    marked.removeIf([](const AttendanceRowModel& row) { return row.status.isEmpty(); });
    return marked;
}

Json body(const QString& dateKey, Json records) {
    Json body = Json::object();
    body["date"] = dateKey.toStdString();
    body["records"] = std::move(records);
    return body;
}

// Takes the larger of the clock and one past the last moment given, so moments rise even when the
// clock stands still or steps back: after 1000, a call at 1000 gives 1001 and a call at 990 then
// gives 1002.
qint64 keyMoment(qint64 now) {
    static std::atomic<qint64> last{0};
    // When another thread changes the last moment in between, the failed exchange loads the new
    // value into `previous` and the moment is worked out again.
    qint64 previous = last.load();
    qint64 moment = 0;
    do
        moment = std::max(now, previous + 1);
    while (!last.compare_exchange_weak(previous, moment));
    return moment;
}

QString offlineKey(const QString& dateKey, qint64 msecsSinceEpoch) {
    return QStringLiteral("att-bulk-") + dateKey + QLatin1Char('-') + QString::number(msecsSinceEpoch);
}

QList<AttendanceTableCompanion> offlineRows(const QList<AttendanceRowModel>& rows, const QDateTime& date,
                                            const QString& tenantId) {
    const QString day = dateKey(date);
    QList<AttendanceTableCompanion> companions;
    companions.reserve(rows.size());
    // Each line given gets a row, with or without a status; leaving out unmarked lines is up to
    // the caller.
    for (const AttendanceRowModel& row : rows) {
        AttendanceTableCompanion companion = AttendanceTableCompanion::insert(
            AttendanceOutbox::rowId(tenantId, row.student, day), tenantId, row.student, date, row.status);
        companion.remarks = std::optional<QString>(row.remarks);
        companion.syncStatus = QStringLiteral("pending_insert");
        companions.append(std::move(companion));
    }
    return companions;
}

} // namespace AttendanceBulk
