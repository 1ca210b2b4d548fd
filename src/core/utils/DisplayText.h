#pragma once

// How the application writes money, dates, counts, record ids and status words on screen. Every
// page and dialog formats through these, so one figure reads the same wherever it shows.
//
//   money        display::money(Money::fromMajor(5000))          "PKR 5,000.00"
//                display::money(Money::fromMinor(-25050))        "-PKR 250.50"
//                display::wholeMoney(Money::fromMinor(1234560))  "PKR 12,346"  (cards that show rupees)
//                display::money(std::nullopt)                    "—"           (a figure not read)
//   a day        display::day(QDate(2026, 12, 16))               "16-Dec-2026"
//   with weekday display::dayWithWeekday(QDate(2026, 12, 16))    "Wed, 16-Dec-2026"
//   a month      display::month(QDate(2026, 12, 16))             "December 2026"
//   a timestamp  display::timestamp(dateTime)                    "16-Dec-2026 14:05" (local, 24-hour)
//   a time       display::time(dateTime)                         "14:05" (local, 24-hour)
//   times        display::timeRange(u"08:00", u"08:45")           "08:00 - 08:45"
//   server text  display::day(u"2026-12-16T20:00:00Z")           the local day of it; an unreadable
//                                                                text is shown as it came
//   counts       display::count(10040)                           "10,040"
//                display::counted(1, u"day") + " ago"            "1 day ago"; 2 gives "2 days ago"
//                display::counted(3, u"Branch", u"Branches")     "3 Branches"
//                display::counted(std::nullopt, u"Staff Member")  "— Staff Members" (a count not read)
//                display::noun(n, u"result")                     "result" or "results", no figure
//   record ids   display::recordId(u"Fine #", u"17")             "Fine #17"
//                display::recordId(u"Fine #", u"FIN-0004")       "#FIN-0004" (the id names its kind)
//                display::recordId(u"#", u"#FIN-0004")           "#FIN-0004" (never "##")
//                display::recordId(u"INV-", u"INV-7")            "INV-7"
//   status words display::statusWords(u"UNDER_REVIEW")           "Under review"
//
// Rounding: an amount is held in whole paisa (see Money); a server's amount is rounded once to the
// nearest paisa, halves away from zero, and a whole-rupee figure rounds the same way.
// Texts are English (United States) whatever the system's language: the product has no other.

#include "core/utils/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

namespace display {

// What a figure shows when it could not be read: never 0, never an empty cell.
inline constexpr QStringView kUnknown = u"\u2014";

QString money(Money amount);
QString money(const std::optional<Money>& amount);
QString wholeMoney(Money amount);
QString wholeMoney(const std::optional<Money>& amount);

QString day(const QDate& date);
QString day(const QDateTime& moment); // the local day of a moment
QString day(QStringView serverText);
QString dayWithWeekday(const QDate& date);
QString dayWithWeekday(const QDateTime& moment);
QString month(const QDate& date);
QString month(const QDateTime& moment); // the month of a moment's local day
QString timestamp(const QDateTime& moment);
QString timestamp(QStringView serverText);
QString time(const QDateTime& moment);
QString timeRange(QStringView start, QStringView end);

QString count(qint64 value);
QString noun(qint64 value, QStringView singular, QStringView plural = {});
QString counted(qint64 value, QStringView singular, QStringView plural = {});
QString counted(std::optional<qint64> value, QStringView singular, QStringView plural = {});

QString recordId(QStringView prefix, QStringView id);

QString statusWords(QStringView code);

} // namespace display
