#include "features/fees/services/InvoicePaper.h"

#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcInvoicePaper, "app.fees.papers")
} // namespace

namespace invoicepaper {

QCoro::Task<InvoicePaper> read(FeeRemoteRepository* fees, StudentRemoteRepository* students,
                               FeeInvoiceModel invoice) {
    InvoicePaper paper{std::move(invoice), {}};
    if (fees) {
        auto getInvoiceTask = fees->getInvoice(paper.invoice.id);
        paper.invoice = co_await std::move(getInvoiceTask);
    }
    paper.student.admissionNumber = paper.invoice.admissionNumber;
    // An invoice answer carries no class: the record is read whenever the invoice names it.
    if (!students || paper.invoice.studentId.isEmpty())
        co_return paper;
    try {
        auto fetchStudentTask = students->fetchStudent(paper.invoice.studentId);
        const StudentRemoteModel record = co_await std::move(fetchStudentTask);
        if (paper.student.admissionNumber.isEmpty())
            paper.student.admissionNumber = record.admissionNumber;
        paper.student.className = record.className.value_or(QString());
        paper.student.section = record.sectionName.value_or(QString());
    } catch (const std::exception& error) {
        // The invoice's own figures are what a paper must get right; the student's particulars
        // then print as unknown.
        qCInfo(lcInvoicePaper) << "The student of an invoice could not be read:" << error.what();
    }
    co_return paper;
}

} // namespace invoicepaper
