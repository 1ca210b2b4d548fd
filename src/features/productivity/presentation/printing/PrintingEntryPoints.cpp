// The print library's one way in: the application loads it at the first preview or print.

#include "features/productivity/presentation/Printing.h"
#include "features/productivity/presentation/printing/PdfPrinter.h"
#include "features/productivity/presentation/printing/PrintPreviewDialog.h"

extern "C" Q_DECL_EXPORT const printing::EntryPoints* orvoPrintingEntryPoints() {
    static const printing::EntryPoints entryPoints{&PrintPreviewDialog::show, &PdfPrinter::print};
    return &entryPoints;
}
