#pragma once

#include "core/utils/KeptEdits.h"
#include "features/attendance/services/AttendanceRegisterReads.h"

#include <QHash>
#include <optional>

class AttendanceRegisterModel;

// The register's unsaved marks as kept past a session the server ended: the register they were
// typed on and each changed line's mark, by student.
struct RegisterKeptEdits {
    static inline const QString kind = QStringLiteral("attendance.register");

    RegisterSelection selection;
    QHash<QString, QString> marks; // student id -> status

    // The marks changed on `model`, which shows the register of `selection`.
    static KeptEdits keep(const RegisterSelection& selection, const AttendanceRegisterModel& model,
                          const QString& summary);
    // None when `edits` are not a register's.
    static std::optional<RegisterKeptEdits> from(const KeptEdits& edits);

    // Whether `shown` is the register these marks were typed on: same school, class, section and day.
    bool isFor(const RegisterSelection& shown) const;
    // Puts the marks on the lines of their students; the lines marked.
    int putBack(AttendanceRegisterModel& model) const;
};
