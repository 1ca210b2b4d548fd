#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Reads an ISO-8601 date or date-time as servers send it: "2026-03-01", "2026-03-01T08:30:00",
// with a blank instead of "T", a fraction of any length, and "Z" or an offset ("+05:00", "+0500",
// "+05"). A time with a zone becomes a UTC time; one without stays local. Anything else: none.
std::optional<QDateTime> readIsoDateTime(const QString& text);

// The same reading as local time; an invalid date-time when the text is not one.
QDateTime parseIsoDateTime(const QString& text);

// The ISO-8601 text with milliseconds; a UTC time ends in "Z", a local one has no zone.
QString formatIsoDateTime(const QDateTime& value);
