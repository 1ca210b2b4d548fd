#pragma once

#include "features/productivity/presentation/Printing.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

class QPdfDocument;
class QPrinter;
class QWidget;

// Hands a built PDF document to a printer: the one print path of the preview and of the receipts.
// The printer starts at the document's own page size, and every page is painted at its own size,
// scaled down only when the chosen paper is smaller, never stretched over a larger sheet.
class PdfPrinter final {
public:
    // The platform's printer choice. Tests replace it so that no modal system dialog blocks them.
    struct Platform {
        // Lets the user choose and set up the printer; false when cancelled.
        std::function<bool(QPrinter& printer, QWidget* parent)> choosePrinter;
    };
    static Platform& platform();

    using Outcome = printing::Outcome;

    // Reads `document` and prints it under the job name `jobName`, asking for the printer over
    // `parent`. Never throws.
    static QCoro::Task<Outcome> print(QByteArray document, QString jobName, QWidget* parent);
    // Prints an already loaded document on a printer that is set up; false when the printer
    // could not be started.
    static bool renderToPrinter(QPdfDocument& document, QPrinter& printer);
};
