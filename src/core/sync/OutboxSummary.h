#pragma once

#include <QString>

struct SyncOutboxTableData;

// What a queued write holds, in the office's words: for a register its class, section, day and
// number of students; for a payment its invoice, student and amount. Writes of other kinds are named
// by their target and entity.
namespace OutboxSummary {

QString of(const SyncOutboxTableData& row);

// "Section A" for a section named "A"; a name that already says "Section" is kept as it is.
QString sectionLabel(const QString& section);

} // namespace OutboxSummary
