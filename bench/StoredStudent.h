// The student row of the store benchmarks: 10,000 of them make a school's register as it is kept.
#pragma once

#include "core/storage/database/StudentsTable.h"

#include <QDateTime>
#include <optional>

// Makes one student row from nothing but its index and the given time, so the same inputs repeat
// the same row. Every slot is filled, as RawStudentStore's upsertAll requires.
inline StudentsTableCompanion storedStudent(int i, const QDateTime& updated) {
    StudentsTableCompanion c;
    // The index is zero-padded to twelve digits: i = 42 ends in 000000000042.
    c.localId = QStringLiteral("5c1d2b8e-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
    c.remoteId = std::optional<qint64>(100000 + i);
    c.tenantId = QStringLiteral("tenant-1");
    c.admissionNumber = QStringLiteral("ADM-%1").arg(i);
    c.firstName = QStringLiteral("First%1").arg(i);
    c.lastName = QStringLiteral("Last%1").arg(i % 300);
    c.gender = i % 2 ? QStringLiteral("male") : QStringLiteral("female");
    c.className = QStringLiteral("Class %1").arg(i % 12 + 1);
    c.sectionName = QStringLiteral("ABCD").mid(i % 4, 1);
    c.parentContact = QStringLiteral("+9198%1").arg(i, 8, 10, QLatin1Char('0'));
    // A filled slot whose value is empty, not a slot left unset.
    c.photoPath = std::optional<QString>();
    c.syncStatus = QStringLiteral("synced");
    c.updatedAt = updated;
    c.lastSyncedAt = std::optional<QDateTime>(updated);
    c.isDeleted = false;
    return c;
}
