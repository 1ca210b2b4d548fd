#pragma once

#include "features/productivity/services/CsvCell.h"

#include <QString>

// The one CSV writer: cells joined by "," with no blank, every row (the last one too) ended by a
// single line feed. A cell that a spreadsheet would run as a formula (first character "=", "+",
// "-", "@", tab or carriage return) gets a leading "'"; a cell holding a double quote, a comma, a
// line feed or a carriage return is enclosed in double quotes with inner quotes doubled.
struct CsvEncoding {
    bool byteOrderMark = true; // begin the text with U+FEFF
    bool removeNul = true;     // drop U+0000 from every cell
};

namespace csv {

// One cell's field text.
QString field(const CsvCell& cell, CsvEncoding encoding);

// The whole table; no rows give the byte-order mark alone (or nothing without it).
QString text(const CsvTable& rows, CsvEncoding encoding);

} // namespace csv
