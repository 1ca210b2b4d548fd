/*
 * Loads PDF bytes, lets the user choose a printer and paints each page onto it in horizontal
 * strips. print() goes through loading, printer setup and choice in that order, then hands over to
 * renderToPrinter(), which runs without suspending and can also be called with a document loaded
 * elsewhere. The replaceable platform() value is the only state shared between calls.
 */
#include "features/productivity/presentation/printing/PdfPrinter.h"

#include <QApplication>
#include <QBuffer>
#include <QCoro/QCoroSignal>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// Rows of printer pixels rendered at a time, so a page at 1200 dpi never needs one huge image.
constexpr int kStripHeight = 512;

// The dialog writes the user's choices straight into `printer`. exec() blocks here in a nested
// event loop.
bool choosePrinterWithSystemDialog(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// The size is given upright and the orientation separately: 842 x 595 points becomes a 595 x 842
// page in landscape. ExactMatch keeps odd sizes from snapping to a nearby standard paper.
QPageLayout layoutFor(QSizeF points) {
    const bool landscape = points.width() > points.height();
    const QSizeF portrait(std::min(points.width(), points.height()),
                          std::max(points.width(), points.height()));
    return QPageLayout(QPageSize(portrait, QPageSize::Point, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

} // namespace

PdfPrinter::Platform& PdfPrinter::platform() {
    static Platform current{&choosePrinterWithSystemDialog};
    return current;
}

QCoro::Task<PdfPrinter::Outcome> PdfPrinter::print(QByteArray document, QString jobName, QWidget* parent) {
    // The widget may be destroyed while loading is awaited; the pointer then turns null and the
    // dialog opens without a parent.
    QPointer<QWidget> owner(parent);
    // `pdf` reads `buffer`, which reads `document`. Keep this order of declaration, so that the
    // reader is destroyed before its source.
    QBuffer buffer(&document);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument pdf;
    pdf.load(&buffer);
    if (pdf.status() == QPdfDocument::Status::Loading) {
        auto qCoroTask = qCoro(&pdf, &QPdfDocument::statusChanged);
        co_await std::move(qCoroTask);
    }
    if (pdf.status() != QPdfDocument::Status::Ready || pdf.pageCount() <= 0)
        co_return Outcome::Unreadable;

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    printer.setCreator(QCoreApplication::applicationName());
    printer.setPageLayout(layoutFor(pdf.pagePointSize(0)));
    printer.setFullPage(true);
    const Platform& services = platform();
    // A platform with no chooser set counts as a cancelled choice.
    if (!services.choosePrinter || !services.choosePrinter(printer, owner.data()))
        co_return Outcome::Cancelled;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = renderToPrinter(pdf, printer);
    QApplication::restoreOverrideCursor();
    co_return done ? Outcome::Printed : Outcome::PrinterFailed;
}

bool PdfPrinter::renderToPrinter(QPdfDocument& document, QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int page = 0; page < document.pageCount(); ++page) {
        const QSizeF points = document.pagePointSize(page);
        // begin() has already opened the first sheet, so only later pages ask for a new one. A
        // layout must be set before newPage() to apply to that sheet.
        if (page > 0) {
            // A PDF file takes each page at its own size; a real printer keeps its paper.
            if (printer.outputFormat() == QPrinter::PdfFormat)
                printer.setPageLayout(layoutFor(points));
            printer.newPage();
        }
        // A point is 1/72 inch: 595 x 842 points at 1200 dpi gives 9917 x 14033 pixels.
        const QSize pixels = (points * printer.resolution() / 72.0).toSize();
        const QRect sheet = painter.viewport();
        // The page keeps its own size on a larger sheet and shrinks evenly onto a smaller one.
        const qreal scale = std::min(
            {qreal(1), qreal(sheet.width()) / pixels.width(), qreal(sheet.height()) / pixels.height()});
        // Restored after each page, or the scales of successive pages would multiply.
        painter.save();
        painter.scale(scale, scale);
        // A height of 14033 pixels takes 28 strips, the last 209 high. Strip positions are in
        // unscaled page pixels; the painter's scale brings them to the paper.
        for (int top = 0; top < pixels.height(); top += kStripHeight) {
            const int height = std::min(kStripHeight, pixels.height() - top);
            QPdfDocumentRenderOptions options;
            options.setScaledSize(pixels);
            options.setScaledClipRect(QRect(0, top, pixels.width(), height));
            painter.drawImage(QPoint(0, top), document.render(page, QSize(pixels.width(), height), options));
        }
        painter.restore();
    }
    // Failure to finish the job is also reported as false, which print() turns into PrinterFailed.
    return painter.end();
}
