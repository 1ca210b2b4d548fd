#pragma once

#include "core/utils/KeptMarks.h"
#include "features/attendance/services/AttendanceRegisterReads.h"

class AttendanceRegisterModel;

// The register's unsaved marks as kept past a session the server ended (KeptMarks): the register
// they were typed on and each changed line's mark, by student.
namespace RegisterKeptEdits {

inline const QString kind = QStringLiteral("attendance.register");

// The marks changed on `model`, which shows the register of `selection`.
KeptEdits keep(const RegisterSelection& selection, const AttendanceRegisterModel& model,
               const QString& summary);
// The register the marks were typed on.
RegisterSelection selectionOf(const KeptMarks& kept);
// Whether `shown` is that register: same school, class, section and day.
bool isFor(const KeptMarks& kept, const RegisterSelection& shown);
// Puts the marks on the lines of their students; the lines marked.
int putBack(const KeptMarks& kept, AttendanceRegisterModel& model);

} // namespace RegisterKeptEdits
