#pragma once

#include "features/library/data/models/BookIssue.h"
#include "features/productivity/services/CsvCell.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QFileInfo>
#include <QList>

// The active-loans sheet of the circulation desk: one row per loan as the loans table lists it.
namespace activeloans {

// The header row, then one row per loan in list order; overdue days read the shared clock.
CsvTable csvTable(const QList<BookIssue>& loans);

// "Library_Active_Loans_yyyyMMdd", without the extension the export service adds.
QString fileName(QDate day);

// Builds the sanitized CSV text and saves it under the day's name in the downloads folder (else
// documents), replacing that day's earlier file. Failures reach the caller.
QCoro::Task<QFileInfo> save(QList<BookIssue> loans, QDate day);

} // namespace activeloans
