#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

class QWidget;

// The print preview and the PDF printer. They live in a library of their own (libprinting), loaded
// at their first use: the PDF engine and the print system it brings are then no part of every start.
namespace printing {

// Builds a document's bytes. Make it a plain lambda that copies what it needs and returns the
// service's task, e.g. [record] { return sl<DocumentPrintingService>().generateFeeReceiptPdf(record); }
// (not a lambda coroutine: its captures would die while it is suspended).
using DocumentBuilder = std::function<QCoro::Task<QByteArray>()>;

enum class Outcome { Printed, Cancelled, Unreadable, PrinterFailed, Unavailable };

// A sentence for the user about a failed outcome; empty for Printed and Cancelled.
QString describe(Outcome outcome);

// Opens the preview of the document `builder` makes over `context`'s window and completes when it
// closes. When the print library cannot be loaded, says so over `context` instead.
QCoro::Task<> showPreview(QWidget* context, DocumentBuilder builder, QString fileBaseName, QString title);

// Reads `document` and prints it under `jobName`, asking for the printer over `parent`. Never throws.
QCoro::Task<Outcome> printPdf(QByteArray document, QString jobName, QWidget* parent);

// What the print library hands out; its one exported function returns it.
struct EntryPoints {
    QCoro::Task<> (*showPreview)(QWidget* context, DocumentBuilder builder, QString fileBaseName,
                                 QString title);
    QCoro::Task<Outcome> (*printPdf)(QByteArray document, QString jobName, QWidget* parent);
};

} // namespace printing

extern "C" const printing::EntryPoints* orvoPrintingEntryPoints();
