#pragma once

#include "core/storage/database/AttendanceTable.h"
#include "features/students/data/models/ListedNumber.h"
#include "features/students/domain/ClassRoll.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

// The marks of the register, lower case as the register and the local store hold them.
namespace AttendanceStatus {
inline const QString present = QStringLiteral("present");
inline const QString absent = QStringLiteral("absent");
inline const QString late = QStringLiteral("late");
inline const QString leave = QStringLiteral("leave");
// A line of a day that was taken whose student the day holds no record of.
inline const QString none;
// In the order of the register's buttons and figures.
const QStringList& all();
} // namespace AttendanceStatus

// One line of the register: a student and the mark the teacher keys. Only the status changes.
struct AttendanceRowModel {
    QString student; // the student's id, which joins a row to its mark
    QString admissionNumber;
    QString studentName;
    QString status = AttendanceStatus::present; // lower case; an unknown loaded value is kept
    QString remarks;
    ListedNumber number; // what the register's number column shows
    bool marked = false; // the day held a mark for this student; otherwise `status` is the default
    // "Transferred", "Inactive", …: the student is off the class's roll (classroll); empty when on it.
    QString offRollLabel;

    bool isOnRoll() const { return offRollLabel.isEmpty(); }
    // The line counts in the register's figures (classroll::isCounted): its student is on the roll,
    // or the line holds a mark.
    bool isCounted() const;

    bool operator==(const AttendanceRowModel&) const = default;
};

// The register's lines counted by the class-list rule (classroll): a line holding a status is marked.
classroll::Count rollCountOf(const QList<AttendanceRowModel>& rows);

// What a save of the whole register sends and, offline, stores.
namespace AttendanceBulk {

// "yyyy-MM-dd" of the register's date.
QString dateKey(const QDateTime& date);

// {"student", "status" upper-cased, "remarks"}, in that order.
nlohmann::ordered_json record(const AttendanceRowModel& row);
nlohmann::ordered_json records(const QList<AttendanceRowModel>& rows);
// The lines a save sends: those holding a status (a student the taken day has no record of and the
// teacher has not marked is left out, never sent as a mark it does not have).
QList<AttendanceRowModel> markedLines(const QList<AttendanceRowModel>& rows);
// {"date", "records"}: the online save's body and the queued write's payload.
nlohmann::ordered_json body(const QString& dateKey, nlohmann::ordered_json records);

// "att-bulk-<yyyy-MM-dd>-<milliseconds since the epoch>".
QString offlineKey(const QString& dateKey, qint64 msecsSinceEpoch);
// The moment a save's key names, from `now` in milliseconds since the epoch: later than the moment
// of every earlier key of this process, so two saves within one millisecond never share a key. One
// process at a time keeps a store, and the outbox refuses a key it already holds.
qint64 keyMoment(qint64 now);

// One pending row per register line, of the signed-in school `tenantId`: one local row per school,
// student and day (AttendanceOutbox::rowId), so saving a day again updates it.
QList<AttendanceTableCompanion> offlineRows(const QList<AttendanceRowModel>& rows, const QDateTime& date,
                                            const QString& tenantId);

} // namespace AttendanceBulk
