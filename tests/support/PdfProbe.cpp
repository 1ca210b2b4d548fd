/*
 * Answers text queries through Qt's PDF reader and colour queries by searching the raw bytes. A
 * colour is found by locating the operator that shows the text and looking back to the closest
 * preceding "rg".
 */
#include "support/PdfProbe.h"

#include <QList>
#include <QPdfSelection>

PdfProbe::PdfProbe(const QByteArray& bytes)
    : m_bytes(bytes) {
    if (m_file.open()) {
        m_file.write(bytes);
        // The document is loaded by file name, so buffered bytes must reach the file first.
        m_file.flush();
        m_document.load(m_file.fileName());
    }
}

QString PdfProbe::text(int page) const {
    return const_cast<QPdfDocument&>(m_document).getAllText(page).text();
}

QString PdfProbe::allText() const {
    QStringList pages;
    for (int page = 0; page < pageCount(); ++page)
        pages << text(page);
    return pages.join(u'\f');
}

QByteArray PdfProbe::showOperator(const QByteArray& shown) {
    QByteArray escaped = "(";
    for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        // Padding to three octal digits keeps a digit that follows from joining the escape: byte
        // 10 becomes \012.
        if (byte < 0x20 || byte > 0x7E || QByteArrayView("\\%#/()<>[]{}").contains(c))
            escaped += '\\' + QByteArray::number(byte, 8).rightJustified(3, '0');
        else
            escaped += c;
    }
    return escaped + ") Tj";
}

QList<QColor> PdfProbe::colorsOf(const QByteArray& shown) const {
    const QByteArray needle = showOperator(shown);
    QList<QColor> colors;
    for (qsizetype at = m_bytes.indexOf(needle); at >= 0; at = m_bytes.indexOf(needle, at + 1)) {
        const qsizetype op = m_bytes.lastIndexOf(" rg", at);
        const qsizetype lineStart = m_bytes.lastIndexOf('\n', op) + 1;
        const QList<QByteArray> parts = m_bytes.mid(lineStart, op - lineStart).simplified().split(' ');
        // Black is the fill colour a PDF page starts with.
        if (op < 0 || parts.size() < 3) {
            colors << QColor(Qt::black);
            continue;
        }
        // Counts from the last three operands, so "q 0 0.5 1" gives 0, 128 and 255.
        const auto channel = [&](qsizetype i) {
            return qRound(parts[parts.size() - 3 + i].toDouble() * 255);
        };
        colors << QColor(channel(0), channel(1), channel(2));
    }
    return colors;
}

std::optional<QColor> PdfProbe::colorOf(const QByteArray& shown) const {
    const QList<QColor> colors = colorsOf(shown);
    if (colors.isEmpty())
        return std::nullopt;
    return colors.first();
}
