/*
 * Writes cells as CSV fields, and tables as lines of such fields, through one shared routine, so a
 * single field and a whole table follow the same escaping rules.
 */
#include "features/productivity/services/CsvEncoder.h"

namespace {

bool startsFormula(QChar first) {
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' ||
           first == u'\r';
}

bool needsQuotes(const QString& text) {
    for (const QChar c : text) {
        if (c == u'"' || c == u',' || c == u'\n' || c == u'\r')
            return true;
    }
    return false;
}

void appendField(QString& out, const CsvCell& cell, CsvEncoding encoding) {
    if (cell.isAbsent())
        return;
    QString text = cell.text();
    // This must come before the formula test: a cell of U+0000 followed by "=1" is then seen as
    // "=1" and gets its apostrophe.
    if (encoding.removeNul && text.contains(QChar(0)))
        text.remove(QChar(0));
    const bool prefixed = !text.isEmpty() && startsFormula(text.front());
    if (!needsQuotes(text)) {
        if (prefixed)
            out += u'\'';
        out += text;
        return;
    }
    // The apostrophe goes inside the quotes as part of the field: =A1,B1 becomes "'=A1,B1".
    out += u'"';
    if (prefixed)
        out += u'\'';
    // Reading through as_const keeps the loop from detaching a string still shared with the cell.
    for (const QChar c : std::as_const(text)) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

} // namespace

namespace csv {

QString field(const CsvCell& cell, CsvEncoding encoding) {
    QString out;
    appendField(out, cell, encoding);
    return out;
}

QString text(const CsvTable& rows, CsvEncoding encoding) {
    QString out;
    if (encoding.byteOrderMark)
        out += QChar(0xFEFF);
    for (const CsvRow& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                out += u',';
            appendField(out, row[i], encoding);
        }
        out += u'\n';
    }
    return out;
}

} // namespace csv
