/*
 * Loads the print library at its first use and forwards both public calls to the function table
 * that library exports. Each call asks for the table and passes its arguments through; without a
 * table, showPreview reports the problem in a snack bar and printPdf returns Unavailable. The
 * table pointer is the only shared state, fetched once per process.
 */
#include "features/productivity/presentation/Printing.h"

#include "ui/widgets/SnackBar.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QWidget>
#include <dlfcn.h>

Q_LOGGING_CATEGORY(lcPrinting, "app.productivity.printing")

namespace {

// The print library sits beside this one, wherever the build or the installation put both.
QString printLibraryPath() {
    // Looks up the binary that contains this very function, so code in /opt/app/lib/libx.so yields
    // /opt/app/lib/libprinting.so. If the lookup fails, the executable's folder is used.
    Dl_info info{};
    const QString folder = dladdr(reinterpret_cast<void*>(&printLibraryPath), &info) && info.dli_fname
                               ? QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath()
                               : QCoreApplication::applicationDirPath();
    return folder + QStringLiteral("/libprinting.so");
}

// Loaded once and kept for the rest of the process, as its dialogs may still be open; null when
// the library cannot be loaded.
const printing::EntryPoints* printLibrary() {
    // A failed load is remembered too: the null stays for the rest of the process and no later
    // call tries again.
    static const printing::EntryPoints* const entryPoints = []() -> const printing::EntryPoints* {
        // Destroying a QLibrary does not unload what it loaded, so the returned pointer stays
        // valid after this local is gone.
        QLibrary library(printLibraryPath());
        using Function = const printing::EntryPoints* (*)();
        const auto function = reinterpret_cast<Function>(library.resolve("orvoPrintingEntryPoints"));
        if (!function) {
            qCWarning(lcPrinting) << "The print library could not be loaded:" << library.errorString();
            return nullptr;
        }
        return function();
    }();
    return entryPoints;
}

} // namespace

namespace printing {

// The texts start in lower case because callers put them after a prefix such as "Printing failed:
// ".
QString describe(Outcome outcome) {
    switch (outcome) {
    case Outcome::Unreadable:
        return QStringLiteral("the document could not be read.");
    case Outcome::PrinterFailed:
        return QStringLiteral("the printer could not be started.");
    case Outcome::Unavailable:
        return QStringLiteral("printing is not installed on this computer.");
    case Outcome::Printed:
    case Outcome::Cancelled:
        break;
    }
    return {};
}

QCoro::Task<> showPreview(QWidget* context, DocumentBuilder builder, QString fileBaseName, QString title) {
    if (const EntryPoints* library = printLibrary()) {
        auto showPreviewTask =
            library->showPreview(context, std::move(builder), std::move(fileBaseName), std::move(title));
        co_await std::move(showPreviewTask);
        co_return;
    }
    // Without a context there is nowhere to show the message, and the task simply completes.
    if (context)
        SnackBar::show(context,
                       QStringLiteral("Unable to open the print preview: ") + describe(Outcome::Unavailable),
                       SnackBar::Kind::Error);
}

QCoro::Task<Outcome> printPdf(QByteArray document, QString jobName, QWidget* parent) {
    if (const EntryPoints* library = printLibrary()) {
        auto printPdfTask = library->printPdf(std::move(document), std::move(jobName), parent);
        co_return co_await std::move(printPdfTask);
    }
    co_return Outcome::Unavailable;
}

} // namespace printing
