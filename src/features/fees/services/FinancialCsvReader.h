#pragma once

#include "features/productivity/services/CsvCell.h"

#include <QString>

// Reads a sheet written by FinancialExportService back into rows of text cells, so that a sheet
// built for a preview can be saved through the export pipeline's own encoder.
namespace financialcsv {

// A row ends at a line feed outside double quotes, a cell at a comma outside them. A cell that
// begins with a double quote runs to its closing quote, loses the enclosing pair, and each doubled
// quote inside becomes one; nothing else changes (a leading "'" stays). Rows whose line is empty or
// blank are dropped.
CsvTable readRows(const QString& text);

} // namespace financialcsv
