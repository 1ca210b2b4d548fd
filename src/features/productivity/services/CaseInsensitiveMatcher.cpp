#include "features/productivity/services/CaseInsensitiveMatcher.h"

namespace {
// Writes the case folding of `text` at `out` and returns the end. ASCII, nearly every character of
// a name or an admission number, is folded inline; the rest goes through Qt's folding table, a
// surrogate pair as one character. The result is never longer than `text`.
char16_t* foldInto(QStringView text, char16_t* out) {
    const char16_t* in = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = in[i];
        if (unit < 0x80) {
            *out++ = unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(in[i + 1])) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(unit, in[++i]));
            if (QChar::requiresSurrogates(folded)) {
                *out++ = QChar::highSurrogate(folded);
                *out++ = QChar::lowSurrogate(folded);
            } else {
                *out++ = char16_t(folded);
            }
        } else {
            *out++ = char16_t(QChar::toCaseFolded(char32_t(unit)));
        }
    }
    return out;
}
} // namespace

CaseInsensitiveMatcher::CaseInsensitiveMatcher(QStringView needle) {
    m_needle.resize(needle.size());
    char16_t* begin = reinterpret_cast<char16_t*>(m_needle.data());
    m_needle.truncate(foldInto(needle, begin) - begin);
}

bool CaseInsensitiveMatcher::isIn(std::initializer_list<QStringView> parts) {
    qsizetype size = 0;
    for (const QStringView part : parts)
        size += part.size();
    if (size < m_needle.size())
        return false;
    m_text.resize(size);
    char16_t* const begin = reinterpret_cast<char16_t*>(m_text.data());
    char16_t* end = begin;
    for (const QStringView part : parts)
        end = foldInto(part, end);
    return QStringView(begin, end).contains(m_needle);
}
