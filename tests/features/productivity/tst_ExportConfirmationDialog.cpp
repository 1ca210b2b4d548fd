/*
 * Opens the export confirmation dialog over a test window, works it with mouse clicks and the
 * Escape key, and compares the ExportRequest its coroutine returns. A Screen supplies the window,
 * finds widgets in the open dialog by object name and answers the date picker with a value the
 * test sets beforehand. show() is called first, then the widgets are looked up and used. The task
 * is awaited only after an event that should end the dialog, because nothing else in the test
 * would complete it.
 */
#include "features/productivity/presentation/ExportConfirmationDialog.h"
#include "support/AwaitTask.h"
#include "support/ShownText.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// Lets a data row carry an optional string, so the table can tell a missing query from an empty
// one.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

struct Screen {
    // Mutable because the const dialog() hands out a non-const pointer to it.
    mutable QWidget window;
    // Options of the latest picker request; stays empty until the date range button has opened the
    // picker once.
    std::optional<DateRangePicker::Options> askedPicker;
    // Read at the moment the picker is asked, so it must be set before the click. Empty stands for
    // a picker closed without a choice.
    std::optional<DateRange> pickerAnswer;

    Screen() {
        window.resize(900, 800);
        window.show();
        // The seam keeps a pointer to this Screen, so the object must stay where it is for as long
        // as the seam is set.
        DateRangePicker::setAnswerSeam([this](const DateRangePicker::Options& options) {
            askedPicker = options;
            return pickerAnswer;
        });
    }
    // The seam is static and would outlive the Screen; without this reset a later picker would
    // call into a destroyed object.
    ~Screen() { DateRangePicker::setAnswerSeam({}); }

    ExportConfirmationDialog* dialog() const {
        // Gives null when no dialog is open over the window or when it is of another type. child()
        // and click() use the result unchecked, so call them only while the dialog is open.
        return qobject_cast<ExportConfirmationDialog*>(OverlayDialog::openDialog(&window));
    }
    template <typename T> T* child(const char* name) const { return dialog()->findChild<T*>(name); }
    void click(const char* name) const {
        // Looks for the common base class, so one helper clicks both the push buttons and the
        // format tiles, which are tool buttons.
        QTest::mouseClick(dialog()->findChild<QAbstractButton*>(name), Qt::LeftButton);
    }
    // Compares whole label texts and ignores visibility, so false means that no label in the
    // dialog has this text.
    bool showsLabel(const QString& text) const {
        for (QLabel* label : dialog()->findChildren<QLabel*>()) {
            if (label->text() == text)
                return true;
        }
        return false;
    }
};

} // namespace

class ExportConfirmationDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Confirming without touching anything pins the defaults: CSV, no dates, the query as passed
    // in, and at most 1000 rows.
    void confirmingAtOnceGivesTheDefaults() {
        Screen screen;
        QCoro::Task<std::optional<ExportRequest>> shown =
            ExportConfirmationDialog::show(&screen.window, ExportCategory::fees, QString("Ali"));
        QCOMPARE(screen.child<QLabel>("dialogTitle")->text(),
                 QString("Export Fee Invoices & Billing Records"));
        QVERIFY(screen.child<QLabel>("exportNoticeText")
                    ->text()
                    .startsWith("Sensitive Data Protection Notice:\n"));
        QVERIFY(screen.showsLabel("FEES"));
        // In a Qt button text a single & marks a shortcut key, so the text passes through
        // shownText before it is compared.
        QCOMPARE(shownText(screen.child<QPushButton>("exportConfirmButton")->text()),
                 QString("Confirm & Export"));
        // The same limit is checked twice, here as displayed text and below as the maxRows of the
        // request.
        QVERIFY(screen.showsLabel("1,000 records"));
        QVERIFY(screen.child<QToolButton>("exportFormatTile_csv")->isChecked());
        screen.click("exportConfirmButton");
        const std::optional<ExportRequest> request = awaitTask(std::move(shown));
        QVERIFY(request);
        QCOMPARE(request->category, ExportCategory::fees);
        QCOMPARE(request->format, ExportFormat::csv);
        QVERIFY(!request->dateFrom && !request->dateTo);
        QCOMPARE(request->query, std::optional<QString>("Ali"));
        QCOMPARE(request->maxRows, 1000);
    }

    void tilesSelectTheFormat() {
        Screen screen;
        QCoro::Task<std::optional<ExportRequest>> shown =
            ExportConfirmationDialog::show(&screen.window, ExportCategory::finance, std::nullopt);
        auto* pdf = screen.child<QToolButton>("exportFormatTile_pdf");
        QCOMPARE(pdf->text(), QString("PDF Document"));
        // Excel is clicked before PDF to show that a tile the user chose gives way too, not just
        // the preselected CSV one.
        screen.click("exportFormatTile_excel");
        screen.click("exportFormatTile_pdf");
        QVERIFY(pdf->isChecked());
        QVERIFY(!screen.child<QToolButton>("exportFormatTile_csv")->isChecked());
        QVERIFY(!screen.child<QToolButton>("exportFormatTile_excel")->isChecked());
        screen.click("exportConfirmButton");
        const std::optional<ExportRequest> request = awaitTask(std::move(shown));
        QCOMPARE(request->format, ExportFormat::pdf);
        QCOMPARE(request->category, ExportCategory::finance);
        QVERIFY(!request->query);
    }

    // The row is hidden for a missing or empty query only. Three blanks count as text here, since
    // the dialog does not trim.
    void queryRowFollowsTheQuery_data() {
        QTest::addColumn<std::optional<QString>>("query");
        QTest::addColumn<bool>("shown");
        QTest::newRow("none") << std::optional<QString>() << false;
        QTest::newRow("empty") << std::optional<QString>("") << false;
        QTest::newRow("blanks") << std::optional<QString>("   ") << true;
        QTest::newRow("text") << std::optional<QString>("Grade 7") << true;
    }
    void queryRowFollowsTheQuery() {
        QFETCH(std::optional<QString>, query);
        QFETCH(bool, shown);
        Screen screen;
        QCoro::Task<std::optional<ExportRequest>> dialog =
            ExportConfirmationDialog::show(&screen.window, ExportCategory::fees, query);
        QCOMPARE(screen.showsLabel("Query Filter:"), shown);
        if (shown)
            QVERIFY(screen.showsLabel(*query));
        screen.click("exportConfirmButton");
        // The query comes back exactly as given: the "empty" row must return an empty string that
        // is set, which does not equal a missing one.
        QCOMPARE(awaitTask(std::move(dialog))->query, query);
    }

    // Walks one dialog through the states of the date filter: unset, picked, picker closed without
    // a choice, cleared, and picked again before confirming.
    void dateRangeIsPickedShownAndCleared() {
        Screen screen;
        QCoro::Task<std::optional<ExportRequest>> shown =
            ExportConfirmationDialog::show(&screen.window, ExportCategory::fees, std::nullopt);
        auto* value = screen.child<QLabel>("exportDateRangeValue");
        auto* button = screen.child<QPushButton>("exportDateRangeButton");
        auto* clear = screen.child<QToolButton>("exportClearDateRange");
        QCOMPARE(value->text(), QString("All Historical Dates"));
        QCOMPARE(button->text(), QString("Filter Date Range"));
        QVERIFY(clear->isHidden());

        screen.pickerAnswer = DateRange{QDate(2025, 1, 1), QDate(2025, 1, 31)};
        screen.click("exportDateRangeButton");
        // The picker is limited to 1 January 2020 through 1 January 2035, and has no initial range
        // on this first opening.
        QCOMPARE(screen.askedPicker->firstDate, QDate(2020, 1, 1));
        QCOMPARE(screen.askedPicker->lastDate, QDate(2035, 1, 1));
        QVERIFY(!screen.askedPicker->initial);
        QCOMPARE(value->text(), QString("01-Jan-2025 to 31-Jan-2025"));
        QCOMPARE(button->text(), QString("Change Date Range"));
        QVERIFY(!clear->isHidden());
        QCOMPARE(clear->toolTip(), QString("Clear Date Filter"));

        screen.pickerAnswer.reset(); // the picker closed without a choice
        screen.click("exportDateRangeButton");
        // The second opening starts from the range already chosen, and closing the picker without
        // an answer leaves that range in place.
        QCOMPARE(screen.askedPicker->initial->last, QDate(2025, 1, 31));
        QCOMPARE(value->text(), QString("01-Jan-2025 to 31-Jan-2025"));

        screen.click("exportClearDateRange");
        QCOMPARE(value->text(), QString("All Historical Dates"));
        QCOMPARE(button->text(), QString("Filter Date Range"));
        QVERIFY(clear->isHidden());

        // Uses another month than before, so dates left over from the cleared range would show up
        // in the request.
        screen.pickerAnswer = DateRange{QDate(2024, 6, 1), QDate(2024, 6, 30)};
        screen.click("exportDateRangeButton");
        screen.click("exportConfirmButton");
        const std::optional<ExportRequest> request = awaitTask(std::move(shown));
        // Only the calendar days are compared; the time of day in the request is left open.
        QCOMPARE(request->dateFrom->date(), QDate(2024, 6, 1));
        QCOMPARE(request->dateTo->date(), QDate(2024, 6, 30));
    }

    void cancelEscapeAndOutsideClicks() {
        Screen screen;
        QCoro::Task<std::optional<ExportRequest>> cancelled =
            ExportConfirmationDialog::show(&screen.window, ExportCategory::fees, QString("x"));
        // A format and a range are chosen first, so that Cancel is seen to discard real choices
        // and return no request.
        screen.click("exportFormatTile_pdf");
        screen.pickerAnswer = DateRange{QDate(2025, 1, 1), QDate(2025, 1, 2)};
        screen.click("exportDateRangeButton");
        QTest::mouseClick(screen.dialog(), Qt::LeftButton, {}, QPoint(3, 3)); // outside the sheet
        // A click beside the sheet must not end the dialog; Cancel and Escape do.
        QVERIFY(!screen.dialog()->isFinished());
        QCOMPARE(screen.child<QPushButton>("exportCancelButton")->text(), QString("Cancel"));
        screen.click("exportCancelButton");
        QVERIFY(!awaitTask(std::move(cancelled)));

        // A second dialog is opened over the same window once the first has finished, and Escape
        // gives the same empty result as Cancel.
        QCoro::Task<std::optional<ExportRequest>> escaped =
            ExportConfirmationDialog::show(&screen.window, ExportCategory::fees, std::nullopt);
        QTest::keyClick(screen.dialog(), Qt::Key_Escape);
        QVERIFY(!awaitTask(std::move(escaped)));
    }
};

// Widgets need a QApplication, which this macro creates. The moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(ExportConfirmationDialogTest)
#include "tst_ExportConfirmationDialog.moc"
