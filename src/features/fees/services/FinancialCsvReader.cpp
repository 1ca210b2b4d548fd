/*
 * Splits CSV text into rows of text cells in one pass over the characters. readRows owns the
 * table, and RowReader appends to it through a reference while carrying the unfinished cell, row
 * and line from one character to the next.
 */
#include "features/fees/services/FinancialCsvReader.h"

namespace financialcsv {

namespace {

class RowReader {
public:
    explicit RowReader(CsvTable& rows)
        : m_rows(rows) {}

    void read(const QString& text) {
        const qsizetype size = text.size();
        for (qsizetype i = 0; i < size; ++i) {
            const QChar c = text.at(i);
            if (c != u'\n')
                m_line.append(c);
            if (m_quoted) {
                if (c != u'"') {
                    m_cell.append(c);
                } else if (i + 1 < size && text.at(i + 1) == u'"') {
                    // Inside quotes, "a ""b""" becomes a "b". The second quote is skipped by the
                    // loop, so it is added to the line here.
                    m_cell.append(c);
                    m_line.append(c);
                    ++i;
                } else {
                    m_quoted = false;
                }
            } else if (c == u'"' && m_cell.isEmpty() && !m_cellStarted) {
                m_quoted = true;
                m_cellStarted = true;
            } else if (c == u',') {
                endCell();
            } else if (c == u'\n') {
                endRow();
            } else {
                m_cell.append(c);
                m_cellStarted = true;
            }
        }
        // Text without a final line feed still yields its last row; after a final line feed the
        // line is empty and no extra row appears.
        if (!m_line.isEmpty())
            endRow();
    }

private:
    void endCell() {
        m_row.append(CsvCell(m_cell));
        m_cell.clear();
        m_cellStarted = false;
    }

    void endRow() {
        endCell();
        // The raw line decides, not the cells: ",," is kept as three empty cells, while a blank
        // line is dropped.
        if (!m_line.trimmed().isEmpty())
            m_rows.append(m_row);
        m_row.clear();
        m_line.clear();
    }

    CsvTable& m_rows;
    CsvRow m_row;
    QString m_cell;
    QString m_line;
    bool m_quoted = false;
    bool m_cellStarted = false;
};

} // namespace

CsvTable readRows(const QString& text) {
    CsvTable rows;
    RowReader(rows).read(text);
    return rows;
}

} // namespace financialcsv
