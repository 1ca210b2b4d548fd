#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <nlohmann/json.hpp>

class OutboxTargets;
struct SyncOutboxTableData;

// What a queued write holds, in the office's words, as its target tells it (a register its class,
// section, day and number of students; a payment its invoice, student and amount). Writes of other
// kinds are named by their target and entity. The pieces below are the words every target shares.
namespace OutboxSummary {

QString of(const OutboxTargets& targets, const SyncOutboxTableData& row);

// The parts of a summary, in order, with their separator.
QString joined(const QStringList& parts);

// "Section A" for a section named "A"; a name that already says "Section" is kept as it is.
QString sectionLabel(const QString& section);
// "Sun, 15-Mar-2026" for "2026-03-15"; a text that is no date stays as it is.
QString dayText(const QString& isoDate);
// "1 student", "30 students".
QString studentCount(qsizetype count);
// The first of `fields` of `payload` (an object) that holds a non-empty text or a number, as text;
// empty when none does.
QString firstText(const nlohmann::ordered_json& payload, std::initializer_list<const char*> fields);

} // namespace OutboxSummary
