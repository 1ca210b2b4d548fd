/*
 * Builds a student row purely in memory, so a test can override fields before handing it to the
 * store; nothing is inserted here.
 */
#pragma once

#include "core/storage/database/AppDatabase.h"

#include <QString>
#include <optional>

// A synced student of tenant "t1" with every required slot filled; admission number "A-<localId>".
inline StudentsTableCompanion sampleStudent(const QString& localId,
                                            std::optional<qint64> remoteId = std::nullopt) {
    StudentsTableCompanion c;
    c.localId = localId;
    c.remoteId = remoteId;
    c.tenantId = QStringLiteral("t1");
    // Distinct local ids give distinct admission numbers: "s-1" becomes "A-s-1". Name, class and
    // contact are the same in every row.
    c.admissionNumber = QStringLiteral("A-") + localId;
    c.firstName = QStringLiteral("Asha");
    c.lastName = QStringLiteral("Rao");
    c.gender = QStringLiteral("female");
    c.className = QStringLiteral("5");
    c.sectionName = QStringLiteral("B");
    c.parentContact = QStringLiteral("+911234567");
    c.syncStatus = QStringLiteral("synced");
    return c;
}
