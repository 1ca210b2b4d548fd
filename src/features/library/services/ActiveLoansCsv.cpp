#include "features/library/services/ActiveLoansCsv.h"

#include "features/productivity/services/UniversalExportService.h"

namespace activeloans {

CsvTable csvTable(const QList<BookIssue>& loans) {
    CsvTable rows;
    rows.reserve(loans.size() + 1);
    rows.append({"Issue Number", "Book Title", "Accession Number", "Member Number", "Issue Date", "Due Date",
                 "Status", "Overdue Days"});
    for (const BookIssue& loan : loans)
        rows.append({loan.issueNumber, loan.bookTitle, loan.accessionNumber, loan.memberNumber,
                     loan.issueDate.date(), loan.dueDate.date(), loan.status, loan.daysOverdue()});
    return rows;
}

QString fileName(QDate day) {
    return QStringLiteral("Library_Active_Loans_") + day.toString(QStringLiteral("yyyyMMdd"));
}

QCoro::Task<QFileInfo> save(QList<BookIssue> loans, QDate day) {
    const UniversalExportService exporter;
    QString text = UniversalExportService::buildCsv(csvTable(loans));
    QString name = fileName(day);
    auto saveCsvToFileTask = exporter.saveCsvToFile(std::move(text), std::move(name));
    co_return co_await std::move(saveCsvToFileTask);
}

} // namespace activeloans
