#pragma once

#include "features/productivity/data/models/PrintingModels.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

// Lays print-data records out as PDF documents in memory. Stateless: every call builds a fresh
// document from its record alone, so calls may overlap. Errors (pdf::PdfException) reach the
// caller through the task.
class DocumentPrintingService {
public:
    DocumentPrintingService() = default;

    QCoro::Task<QByteArray> generateFeeReceiptPdf(FeeReceiptPrintData data) const;
    // The portrait invoice, or with `asChallan` the landscape three-copy bank challan.
    QCoro::Task<QByteArray> generateFeeInvoicePdf(FeeInvoicePrintData data, bool asChallan) const;
    QCoro::Task<QByteArray> generateExamResultCardPdf(ExamResultCardPrintData data) const;
    QCoro::Task<QByteArray> generateAttendanceSummaryPdf(AttendanceSummaryPrintData data) const;

    // The same documents built synchronously, for callers outside a coroutine.
    static QByteArray feeReceiptPdf(const FeeReceiptPrintData& data);
    static QByteArray feeInvoicePdf(const FeeInvoicePrintData& data, bool asChallan);
    static QByteArray examResultCardPdf(const ExamResultCardPrintData& data);
    static QByteArray attendanceSummaryPdf(const AttendanceSummaryPrintData& data);
};
