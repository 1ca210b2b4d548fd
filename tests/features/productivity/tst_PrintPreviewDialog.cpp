/*
 * Opens the print preview over a host window with builders that yield a real PDF, throw, or return
 * bytes that are no PDF, and follows it from Loading to Ready or Failed. The platform settings for
 * printing and sharing are shared by the whole program; tests replace them before the step that
 * uses them, and cleanup puts them back. A printed job goes to a PDF file that is read back for
 * its page count and size. Closing deletes the dialog later, from the event loop, so tests hold a
 * QPointer and wait for it to turn null.
 */
#include "features/productivity/presentation/printing/PdfPrinter.h"
#include "features/productivity/presentation/printing/PrintPreviewDialog.h"
#include "features/productivity/services/DocumentPrintingService.h"
#include "support/AwaitTask.h"
#include "support/EventTurns.h"
#include "support/PdfProbe.h"

#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <stdexcept>

namespace {

// Counts the runs of the builders that raise it. They are plain functions and can capture nothing,
// so the count is global and init() sets it back to 0.
int g_builds = 0;

// 45 rows are enough to run over onto a second page, and the tests expect exactly 2 pages, so a
// change to the row count or the page layout can break them.
AttendanceSummaryPrintData twoPageSummary() {
    AttendanceSummaryPrintData data{.schoolName = QStringLiteral("Green Valley High School"),
                                    .className = QStringLiteral("Grade 7"),
                                    .section = QStringLiteral("B"),
                                    .fromDate = QDateTime(QDate(2026, 3, 1), QTime()),
                                    .toDate = QDateTime(QDate(2026, 3, 31), QTime()),
                                    .workingDays = 20};
    // The row's values are given by position, so they must follow the order of the struct's
    // fields; the first number, 20, agrees with workingDays above.
    for (int i = 0; i < 45; ++i)
        data.rows << AttendanceSummaryStudentRow{QStringLiteral("Student %1").arg(i),
                                                 QStringLiteral("01"),
                                                 QStringLiteral("ADM"),
                                                 20,
                                                 18,
                                                 2,
                                                 0,
                                                 0};
    return data;
}

QCoro::Task<QByteArray> buildSummary() {
    ++g_builds;
    co_return DocumentPrintingService::attendanceSummaryPdf(twoPageSummary());
}

// Passing true gives the challan form, which the printing test expects as one landscape page.
QCoro::Task<QByteArray> buildChallan() {
    ++g_builds;
    co_return DocumentPrintingService::feeInvoicePdf(
        FeeInvoicePrintData{.schoolName = QStringLiteral("Green Valley High School"),
                            .invoiceNumber = QStringLiteral("INV-1"),
                            .totalPayable = Money::fromMajor(100),
                            .netDue = Money::fromMajor(100)},
        true);
}

// The co_return is not reached, but it makes this function a coroutine. The exception is therefore
// kept in the task and thrown where the task is awaited, not out of the call itself.
QCoro::Task<QByteArray> failingBuilder() {
    ++g_builds;
    throw std::runtime_error("The invoice could not be read");
    co_return QByteArray();
}

// The build itself succeeds, so the failure has to come from loading the bytes as a PDF.
QCoro::Task<QByteArray> garbageBuilder() {
    co_return QByteArray("this is not a PDF document");
}

// Gives null when no child has that type and name, which the tests use to show that a button was
// not made.
template <typename T> T* child(QWidget* parent, const char* name) {
    return parent->findChild<T*>(QLatin1String(name));
}

} // namespace

class PrintPreviewDialogTest : public QObject {
    Q_OBJECT
private:
    QWidget* m_host = nullptr;
    // Copies of the shared settings as they stood before the test.
    PrintPreviewDialog::Platform m_platform;
    PdfPrinter::Platform m_printer;

    PrintPreviewDialog* open(PrintPreviewDialog::DocumentBuilder builder,
                             const QString& base = QStringLiteral("Doc")) {
        return PrintPreviewDialog::create(m_host, std::move(builder), base,
                                          QStringLiteral("Fee Invoice #INV-1"));
    }

private Q_SLOTS:
    // Runs before every test and every data row. The settings are copied first, before a test can
    // change them.
    void init() {
        m_platform = PrintPreviewDialog::platform();
        m_printer = PdfPrinter::platform();
        g_builds = 0;
        m_host = new QWidget;
        m_host->resize(1280, 800);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host));
    }
    // Runs after a failed test too. Deleting the host takes its child widgets along, including a
    // dialog the test left open. The settings must go back because some replacements hold
    // references to the test's locals, which are gone by now.
    void cleanup() {
        delete m_host;
        PrintPreviewDialog::platform() = m_platform;
        PdfPrinter::platform() = m_printer;
    }

    void showsLoadingThenEveryPage() {
        QPointer<PrintPreviewDialog> dialog = open(&buildSummary);
        // Read before the event loop has run, so the dialog has to show its loading text first,
        // however quick the builder is.
        QCOMPARE(dialog->state(), PrintPreviewDialog::State::Loading);
        QVERIFY(child<QLabel>(dialog, "printPreviewLoadingText")->isVisible());
        QCOMPARE(child<QLabel>(dialog, "printPreviewLoadingText")->text(),
                 QStringLiteral("Preparing printable document layout..."));
        QTRY_COMPARE(dialog->state(), PrintPreviewDialog::State::Ready);
        QCOMPARE(g_builds, 1);
        QCOMPARE(dialog->document()->pageCount(), 2);
        auto* pages = child<QPdfView>(dialog, "printPreviewPages");
        QVERIFY(pages->isVisible());
        QCOMPARE(pages->pageMode(), QPdfView::PageMode::MultiPage);
        QCOMPARE(pages->pageSpacing(), 16);
        QCOMPARE(child<QLabel>(dialog, "printPreviewTitle")->text(), QStringLiteral("Fee Invoice #INV-1"));
        QCOMPARE(child<QToolButton>(dialog, "printPreviewClose")->toolTip(), QStringLiteral("Close (Esc)"));
        // 40 px from the sides but at most 960 wide; 24 px from top and bottom.
        QCOMPARE(dialog->panelGeometry(), QRect(160, 24, 960, 752));
        QVERIFY(child<QPushButton>(dialog, "printPreviewPrint"));
        QVERIFY(!child<QPushButton>(dialog, "printPreviewShare"));
        dialog->reject();
        QTRY_VERIFY(dialog.isNull());
    }

    void builderFailureShowsTheErrorAndEscapeCloses() {
        QPointer<PrintPreviewDialog> dialog = open(&failingBuilder);
        QTRY_COMPARE(dialog->state(), PrintPreviewDialog::State::Failed);
        // The exception's own text is not shown; a general message takes its place after the
        // prefix.
        QCOMPARE(dialog->errorText(), QStringLiteral("Failed to render print preview: An unexpected "
                                                     "application error occurred. Please try again."));
        QVERIFY(child<QLabel>(dialog, "printPreviewErrorText")->isVisible());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(dialog.isNull());
    }

    void unreadableBytesShowTheErrorView() {
        QPointer<PrintPreviewDialog> dialog = open(&garbageBuilder);
        QTRY_COMPARE(dialog->state(), PrintPreviewDialog::State::Failed);
        QCOMPARE(dialog->errorText(),
                 QStringLiteral("Failed to render print preview: Unable to display the document"));
        QTest::mouseClick(child<QToolButton>(dialog, "printPreviewClose"), Qt::LeftButton);
        QTRY_VERIFY(dialog.isNull());
    }

    void clickOutsideTheFrameCloses() {
        QPointer<PrintPreviewDialog> dialog = open(&buildSummary);
        QTRY_COMPARE(dialog->state(), PrintPreviewDialog::State::Ready);
        // The click is sent to the dialog itself, not to the widget under the point, so the dialog
        // has to tell inside from outside by the position.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->panelGeometry().center());
        // Gives a close that was only queued the chance to happen, so that the next check means
        // the click was ignored.
        QVERIFY(postedEventsDelivered());
        QVERIFY(!dialog.isNull());
        // x = 20 lies left of the frame, which starts at 160.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(20, 400));
        QTRY_VERIFY(dialog.isNull());
    }

    void platformWithoutPrintingOrSharingOffersNoActions() {
        // Set before the dialog is opened, since the test looks at which buttons it was built
        // with.
        PrintPreviewDialog::platform().canPrint = false;
        PrintPreviewDialog::platform().canShare = false;
        QPointer<PrintPreviewDialog> dialog = open(&buildSummary);
        QTRY_COMPARE(dialog->state(), PrintPreviewDialog::State::Ready);
        QVERIFY(!child<QPushButton>(dialog, "printPreviewPrint"));
        QVERIFY(!child<QPushButton>(dialog, "printPreviewShare"));
        dialog->reject();
    }

    void sharesUnderTheFileName() {
        PrintPreviewDialog::platform().canShare = true;
        QString sharedName;
        QByteArray sharedBytes;
        // Stores into locals by reference. They are compared straight after the click, so sharing
        // has to happen within it; ".pdf" is added to the base name on the way.
        PrintPreviewDialog::platform().share = [&](const QByteArray& bytes, const QString& name) {
            sharedBytes = bytes;
            sharedName = name;
        };
        QPointer<PrintPreviewDialog> dialog = open(&buildSummary, QStringLiteral("Receipt_PAY-9"));
        QTRY_COMPARE(dialog->state(), PrintPreviewDialog::State::Ready);
        QTest::mouseClick(child<QPushButton>(dialog, "printPreviewShare"), Qt::LeftButton);
        QCOMPARE(sharedName, QStringLiteral("Receipt_PAY-9.pdf"));
        QVERIFY(sharedBytes.startsWith("%PDF"));
        dialog->reject();
    }

    void printsEveryPageOfAFreshBuild_data() {
        QTest::addColumn<bool>("challan");
        QTest::addColumn<int>("pages");
        QTest::newRow("two-page summary") << false << 2;
        QTest::newRow("landscape challan") << true << 1;
    }
    void printsEveryPageOfAFreshBuild() {
        QFETCH(bool, challan);
        QFETCH(int, pages);
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("printed.pdf"));
        QString jobName;
        // Takes the place of the printer choice: it sends the job to a PDF file and returns true
        // to go on. The job name is read here, so it must be set before the printer is chosen.
        PdfPrinter::platform().choosePrinter = [&](QPrinter& printer, QWidget*) {
            jobName = printer.docName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(output);
            printer.setResolution(72);
            return true;
        };
        QPointer<PrintPreviewDialog> dialog = challan ? open(&buildChallan, QStringLiteral("Challan_INV-1"))
                                                      : open(&buildSummary, QStringLiteral("Summary"));
        QTRY_COMPARE(dialog->state(), PrintPreviewDialog::State::Ready);
        QSignalSpy printed(dialog.data(), &PrintPreviewDialog::printed);
        QTest::mouseClick(child<QPushButton>(dialog, "printPreviewPrint"), Qt::LeftButton);
        QTRY_COMPARE(printed.count(), 1);
        // One build for the preview and a second for the print, so what is printed is not the
        // preview's bytes.
        QCOMPARE(g_builds, 2);
        QCOMPARE(jobName, challan ? QStringLiteral("Challan_INV-1.pdf") : QStringLiteral("Summary.pdf"));
        QFile file(output);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const PdfProbe probe(file.readAll());
        QCOMPARE(probe.pageCount(), pages);
        const QSizeF size = probe.pageSize(0);
        // Sizes are in points: A4 is 595 by 842 upright and 842 by 595 on its side.
        QCOMPARE(qRound(size.width()), challan ? 842 : 595);
        QCOMPARE(qRound(size.height()), challan ? 595 : 842);
        dialog->reject();
    }

    void cancelledPrintingPrintsNothing() {
        PdfPrinter::platform().choosePrinter = [](QPrinter&, QWidget*) { return false; };
        QPointer<PrintPreviewDialog> dialog = open(&buildSummary);
        QTRY_COMPARE(dialog->state(), PrintPreviewDialog::State::Ready);
        QSignalSpy printed(dialog.data(), &PrintPreviewDialog::printed);
        // Awaited directly instead of clicked, so printing has ended when the count is read and 0
        // cannot just mean too early.
        awaitTask(dialog->print());
        QCOMPARE(printed.count(), 0);
        QCOMPARE(dialog->state(), PrintPreviewDialog::State::Ready);
        dialog->reject();
    }

    void showCompletesWhenTheDialogCloses() {
        bool finished = false;
        // The host and the flag are parameters, not captures: the lambda object is gone at the end
        // of this statement, while parameters are kept with the coroutine until it ends.
        auto task = [](QWidget* host, bool* done) -> QCoro::Task<> {
            auto showTask =
                PrintPreviewDialog::show(host, &buildSummary, QStringLiteral("Doc"), QStringLiteral("Title"));
            co_await std::move(showTask);
            *done = true;
        }(m_host, &finished);
        // The task runs at once up to its first wait, so the dialog is already there without a
        // turn of the event loop.
        auto* dialog = m_host->findChild<PrintPreviewDialog*>();
        QVERIFY(dialog);
        QVERIFY(!finished);
        dialog->reject();
        QTRY_VERIFY(finished);
    }
};

QTEST_MAIN(PrintPreviewDialogTest)
#include "tst_PrintPreviewDialog.moc"
