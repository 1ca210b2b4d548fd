/*
 * Turns Unicode text into the single-byte codes of the standard PDF fonts and measures such bytes.
 * Encoding walks the UTF-16 text once, joining surrogate pairs and line breaks before mapping each
 * code point. Measuring sums advance widths from tables filled on first use from a temporary
 * document's fonts.
 */
#include "core/pdf/PdfText.h"

#include "core/pdf/PdfDocument.h"

#include <hpdf.h>

namespace pdf {

namespace {

// The code points that Windows-1252 places at 0x80–0x9F; 0 marks the five unassigned bytes.
constexpr std::array<char16_t, 32> kHighControlBlock = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char encodeCodePoint(char32_t codePoint) {
    if (codePoint == u'\n')
        return '\n';
    if (codePoint == u'\t')
        return ' ';
    if ((codePoint >= 0x20 && codePoint < 0x7F) || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(codePoint);
    // The zero test keeps U+0000 from matching an unassigned slot, so it becomes kReplacementByte.
    // The euro sign U+20AC sits at index 0 and gives byte 0x80.
    for (std::size_t i = 0; i < kHighControlBlock.size(); ++i) {
        if (kHighControlBlock[i] != 0 && kHighControlBlock[i] == codePoint)
            return static_cast<char>(0x80 + i);
    }
    return kReplacementByte;
}

} // namespace

QByteArray toWinAnsi(QStringView text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        // A lone surrogate fails this test, keeps its own value and ends up as one
        // kReplacementByte.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        } else if (text[i] == u'\r') {
            // "\r\n" and a lone "\r" are both one line break.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            codePoint = u'\n';
        }
        bytes.append(encodeCodePoint(codePoint));
    }
    return bytes;
}

const FontMetrics& FontMetrics::instance() {
    static const FontMetrics metrics;
    return metrics;
}

FontMetrics::FontMetrics() {
    Document document;
    const auto fill = [](HPDF_Font font, std::array<double, 256>& widths) {
        // Starts at 1 because toWinAnsi never yields byte 0; widths[0] keeps its initial zero.
        for (int byte = 1; byte < 256; ++byte) {
            const char text[2] = {static_cast<char>(byte), '\0'};
            widths[byte] = HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(text), 1).width;
        }
    };
    fill(document.font(FontFace::Regular), m_regular);
    fill(document.font(FontFace::Bold), m_bold);
}

double FontMetrics::width(FontFace face, const char* bytes, qsizetype length, double size) const {
    const auto& table = widths(face);
    double total = 0;
    // Where char is signed, bytes from 0x80 up are negative, hence the cast before indexing.
    for (qsizetype i = 0; i < length; ++i)
        total += table[static_cast<unsigned char>(bytes[i])];
    // Widths adding up to 1500 at size 12 give 18 points.
    return total * size / 1000.0;
}

} // namespace pdf
