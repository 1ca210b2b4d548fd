/*
 * Turns amounts, moments, counts, ids and status codes into the text shown on screen. The
 * overloads narrow step by step: an optional value is unwrapped or shown as kUnknown, a moment is
 * moved to local time and cut to its date, and currency() or a date format then writes the text.
 * Server text passes through localMoment() first, and comes back unchanged when it can't be read.
 * Dates and counts share one fixed locale.
 */
#include "core/utils/DisplayText.h"

#include "core/utils/IsoDateTime.h"

#include <QLocale>

namespace display {

namespace {

// Built on the first call and kept for the life of the process, so returning a reference is sound.
const QLocale& english() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QString currency(Money amount, int decimals) {
    // Money writes a sign only when something is left after rounding, so -0.40 whole is "PKR 0".
    const QString digits = amount.format(decimals, true);
    // The minus moves ahead of the currency: "-250.50" loses its first character and becomes "-PKR
    // 250.50".
    return digits.startsWith(u'-') ? QStringLiteral("-PKR ") + digits.mid(1)
                                   : QStringLiteral("PKR ") + digits;
}

// The shift to local time can change the day: 20:00 UTC on the 16th is 01:00 on the 17th at UTC+5.
// Text without a zone is already local and keeps its day.
std::optional<QDateTime> localMoment(QStringView serverText) {
    const std::optional<QDateTime> read = readIsoDateTime(serverText.toString());
    if (!read)
        return std::nullopt;
    return read->toLocalTime();
}

// Whether `id` starts with a code that names its kind: letters, then "-" ("FIN-0004").
bool namesItsKind(QStringView id) {
    qsizetype letters = 0;
    while (letters < id.size() && id[letters].isLetter())
        ++letters;
    // The size test must come before the index, since an id of letters alone ends the loop at its
    // size. "FIN-0004" stops at 3, on the dash; "17" stops at 0 and names no kind.
    return letters > 0 && letters < id.size() && id[letters] == u'-';
}

} // namespace

QString money(Money amount) {
    return currency(amount, Money::kMinorDigits);
}

QString money(const std::optional<Money>& amount) {
    return amount ? money(*amount) : kUnknown.toString();
}

QString wholeMoney(Money amount) {
    return currency(amount, 0);
}

QString wholeMoney(const std::optional<Money>& amount) {
    return amount ? wholeMoney(*amount) : kUnknown.toString();
}

QString day(const QDate& date) {
    return english().toString(date, QStringLiteral("dd-MMM-yyyy"));
}

QString day(const QDateTime& moment) {
    return day(moment.toLocalTime().date());
}

// localMoment() has already converted to local time, so the date is taken as it stands.
QString day(QStringView serverText) {
    const std::optional<QDateTime> moment = localMoment(serverText);
    return moment ? day(moment->date()) : serverText.toString();
}

QString dayWithWeekday(const QDate& date) {
    // The day as day() writes it, so a screen that names the weekday reads its dates one way.
    return english().toString(date, QStringLiteral("ddd, ")) + day(date);
}

QString dayWithWeekday(const QDateTime& moment) {
    return dayWithWeekday(moment.toLocalTime().date());
}

QString month(const QDate& date) {
    return english().toString(date, QStringLiteral("MMMM yyyy"));
}

QString month(const QDateTime& moment) {
    return month(moment.toLocalTime().date());
}

QString timeRange(QStringView start, QStringView end) {
    return start.toString() + QStringLiteral(" - ") + end.toString();
}

QString timestamp(const QDateTime& moment) {
    return english().toString(moment.toLocalTime(), QStringLiteral("dd-MMM-yyyy HH:mm"));
}

// A server date without a time reads as local midnight and so shows "00:00".
QString timestamp(QStringView serverText) {
    const std::optional<QDateTime> moment = localMoment(serverText);
    return moment ? timestamp(*moment) : serverText.toString();
}

QString time(const QDateTime& moment) {
    return english().toString(moment.toLocalTime(), QStringLiteral("HH:mm"));
}

QString count(qint64 value) {
    return english().toString(value);
}

// Minus one is singular too, while 0 takes the plural. Without `plural` an "s" is added, so a word
// such as "Branch" has to bring its own.
QString noun(qint64 value, QStringView singular, QStringView plural) {
    if (value == 1 || value == -1)
        return singular.toString();
    return plural.isEmpty() ? singular.toString() + u's' : plural.toString();
}

QString counted(qint64 value, QStringView singular, QStringView plural) {
    return count(value) + u' ' + noun(value, singular, plural);
}

// An absent count has no number to agree with; passing 0 to noun() selects the plural.
QString counted(std::optional<qint64> value, QStringView singular, QStringView plural) {
    return value ? counted(*value, singular, plural) : kUnknown.toString() + u' ' + noun(0, singular, plural);
}

// The order of the tests matters: a blank id gives an empty text rather than a bare prefix, and an
// id that already carries the prefix or a "#" is returned before anything is added to it.
QString recordId(QStringView prefix, QStringView id) {
    id = id.trimmed();
    if (id.isEmpty())
        return {};
    if (id.startsWith(prefix, Qt::CaseInsensitive) || id.startsWith(u'#'))
        return id.toString();
    // "Fine #" before "FIN-0004" would name the kind twice: the id keeps only the "#".
    if (prefix.endsWith(u'#') && namesItsKind(id))
        return u'#' + id.toString();
    return prefix.toString().append(id);
}

QString statusWords(QStringView code) {
    QString words = code.trimmed().toString().toLower();
    words.replace(u'_', u' ');
    // An empty code has no first character to raise. Lowering the whole text first is what leaves
    // one capital: "UNDER_REVIEW", "under review", "Under review".
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return words;
}

} // namespace display
