/*
 * Parses ISO-8601 text with a small cursor reader and writes date-times back as text.
 * readIsoDateTime() consumes the date, an optional time and an optional zone in that order, then
 * demands that nothing is left over. The reader checks only the shape; QDate and QTime check the
 * ranges afterwards. parseIsoDateTime() wraps the same reading and converts its result to local
 * time.
 */
#include "core/utils/IsoDateTime.h"

#include <QStringView>

namespace {

// Reads the text left to right; every read either takes what it expects or leaves the position alone.
class IsoReader final {
public:
    // Keeps a view, not a copy: the text must outlive the reader.
    explicit IsoReader(QStringView text)
        : m_text(text) {}

    bool atEnd() const { return m_at == m_text.size(); }

    bool take(char16_t c) {
        if (atEnd() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }

    // `taken` is written only on a match, so the caller's initial value survives a miss.
    bool takeOneOf(std::initializer_list<char16_t> choices, char16_t* taken = nullptr) {
        if (atEnd())
            return false;
        for (const char16_t c : choices) {
            if (m_text[m_at] == c) {
                if (taken)
                    *taken = c;
                ++m_at;
                return true;
            }
        }
        return false;
    }

    // Exactly `count` ASCII digits.
    bool number(int count, int& value) {
        if (m_text.size() - m_at < count)
            return false;
        int result = 0;
        for (int i = 0; i < count; ++i) {
            if (!isDigit(m_text[m_at + i]))
                return false;
            result = result * 10 + (m_text[m_at + i].unicode() - u'0');
        }
        // The value and the position change only once all digits have passed, so a failed read can
        // be followed by another attempt at the same place.
        value = result;
        m_at += count;
        return true;
    }

    // One or more digits, read as milliseconds: the first three count, the rest are dropped.
    bool fraction(int& msec) {
        const qsizetype start = m_at;
        int result = 0;
        while (!atEnd() && isDigit(m_text[m_at])) {
            // Later digits are still stepped over, or they would be left in front of the zone.
            // Dropping them instead of rounding means .9999 stays 999 ms and never carries into
            // the seconds.
            if (m_at - start < 3)
                result = result * 10 + (m_text[m_at].unicode() - u'0');
            ++m_at;
        }
        const qsizetype digits = m_at - start;
        if (digits == 0)
            return false;
        // Short fractions are scaled up: ".5" reads as 5 and becomes 500, ".07" reads as 7 and
        // becomes 70.
        for (qsizetype i = digits; i < 3; ++i)
            result *= 10;
        msec = result;
        return true;
    }

    void skipSpaces() {
        while (!atEnd() && m_text[m_at].isSpace())
            ++m_at;
    }

private:
    // QChar::isDigit() would also accept digits of other scripts, for which subtracting '0' gives
    // a wrong value.
    static bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

    QStringView m_text;
    qsizetype m_at = 0;
};

// "Z", or a sign and hours with optional minutes ("+05:30", "+0530", "+05"); seconds east of UTC.
bool readZone(IsoReader& reader, std::optional<int>& offsetSeconds) {
    if (reader.takeOneOf({u'Z', u'z'})) {
        offsetSeconds = 0;
        return true;
    }
    char16_t sign = 0;
    if (!reader.takeOneOf({u'+', u'-'}, &sign)) {
        offsetSeconds.reset();
        return true; // no zone: local time
    }
    int hours = 0;
    int minutes = 0;
    if (!reader.number(2, hours))
        return false;
    const bool colon = reader.take(u':');
    // Minutes may be missing only when no colon promised them: "+05" passes, "+05:" does not.
    // "+053" passes here with the "3" unread, and the caller's atEnd() test then refuses it.
    if (!reader.number(2, minutes) && colon)
        return false;
    if (hours > 23 || minutes > 59)
        return false;
    // "+05:30" gives 19800, "-05:30" gives -19800. The caller subtracts it, so 08:30+05:30 becomes
    // 03:00 UTC.
    offsetSeconds = (sign == u'-' ? -1 : 1) * (hours * 3600 + minutes * 60);
    return true;
}

} // namespace

std::optional<QDateTime> readIsoDateTime(const QString& text) {
    IsoReader reader(QStringView(text).trimmed());
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    if (!reader.number(4, year) || !reader.take(u'-') || !reader.number(2, month) || !reader.take(u'-') ||
        !reader.number(2, day))
        return std::nullopt;
    // Once a separator is taken the hour and minute are required. Without one, a zone may follow
    // the date directly, and the time is midnight.
    if (reader.takeOneOf({u'T', u' '})) {
        if (!reader.number(2, hour) || !reader.take(u':') || !reader.number(2, minute))
            return std::nullopt;
        // A fraction is looked for only after seconds, so "08:30.5" leaves ".5" unread and is
        // refused.
        if (reader.take(u':')) {
            if (!reader.number(2, second))
                return std::nullopt;
            if (reader.takeOneOf({u'.', u','}) && !reader.fraction(msec))
                return std::nullopt;
        }
    }
    reader.skipSpaces();
    std::optional<int> offsetSeconds;
    if (!readZone(reader, offsetSeconds) || !reader.atEnd())
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, msec);
    // Catches well-shaped text that names no real moment, such as 30 February or hour 24.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    if (!offsetSeconds)
        return QDateTime(date, time, Qt::LocalTime);
    // Built in UTC and shifted: the same instant as an offset time converted, without the conversion.
    return QDateTime(date, time, Qt::UTC).addSecs(-*offsetSeconds);
}

QDateTime parseIsoDateTime(const QString& text) {
    const std::optional<QDateTime> value = readIsoDateTime(text);
    return value ? value->toLocalTime() : QDateTime();
}

QString formatIsoDateTime(const QDateTime& value) {
    return value.toString(Qt::ISODateWithMs);
}
