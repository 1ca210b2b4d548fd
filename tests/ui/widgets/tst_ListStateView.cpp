#include "support/TextFit.h"
#include "support/ThemePalette.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// A list page's view following its read: the rows, and the empty text a good read with no rows shows.
struct Fixture {
    QWidget window;
    QListView* rows = new QListView;
    QLabel* empty = new QLabel(QStringLiteral("No fee invoices match the active filters."));
    ListStateView* view =
        new ListStateView(rows, empty, {QStringLiteral("Could not load the invoices")}, &window);
    ReadState<QList<int>> read;
    qint64 ticket = 0;

    Fixture() {
        view->follow(&read);
        view->resize(1024, 680);
        window.show();
    }

    void begin() { ticket = read.begin(); }
    void showRows(int count) {
        if (!read.isReading())
            begin();
        read.succeed(ticket, QList<int>(count, 1));
    }
    void fail(const QString& reason) {
        if (!read.isReading())
            begin();
        read.fail(ticket, ReadFailure{ReadFailureKind::ErrorAnswer, reason});
    }
};

enum Step { Begin, Rows3, Rows0, Fail, Clear };

} // namespace

Q_DECLARE_METATYPE(QList<int>)

class ListStateViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What a run of reads leaves on screen, and the count a page may draw from the list.
    void showsOnlyWhatTheLastReadsSupport_data() {
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("count"); // -1: unknown
        QTest::addColumn<bool>("notice");
        QTest::newRow("first read running") << QList<int>{Begin} << "loading" << -1 << false;
        QTest::newRow("first read failed") << QList<int>{Begin, Fail} << "failed" << -1 << false;
        QTest::newRow("read with no rows") << QList<int>{Begin, Rows0} << "empty" << 0 << false;
        QTest::newRow("read with rows") << QList<int>{Begin, Rows3} << "rows" << 3 << false;
        QTest::newRow("reload over rows keeps them")
            << QList<int>{Begin, Rows3, Begin} << "rows" << 3 << false;
        QTest::newRow("failed reload keeps rows, not current")
            << QList<int>{Begin, Rows3, Begin, Fail} << "rows" << -1 << true;
        QTest::newRow("failed reload after an empty read is no all-clear")
            << QList<int>{Begin, Rows0, Begin, Fail} << "failed" << -1 << false;
        QTest::newRow("good read after a failure is current")
            << QList<int>{Begin, Rows3, Fail, Begin, Rows3} << "rows" << 3 << false;
        QTest::newRow("cleared rows are gone") << QList<int>{Begin, Rows3, Clear} << "idle" << -1 << false;
        QTest::newRow("failure after a clear keeps nothing")
            << QList<int>{Begin, Rows3, Clear, Begin, Fail} << "failed" << -1 << false;
    }
    void showsOnlyWhatTheLastReadsSupport() {
        QFETCH(QList<int>, steps);
        QFETCH(QString, shown);
        QFETCH(int, count);
        QFETCH(bool, notice);
        Fixture f;
        const QString reason = QStringLiteral("The server could not be reached.");
        for (const int step : steps) {
            switch (step) {
            case Begin:
                f.begin();
                break;
            case Rows3:
                f.showRows(3);
                break;
            case Rows0:
                f.showRows(0);
                break;
            case Fail:
                f.fail(reason);
                break;
            case Clear:
                f.read.forget();
                break;
            }
        }
        const QHash<QString, QWidget*> pages{{QStringLiteral("loading"), f.view->loadingPage()},
                                             {QStringLiteral("failed"), f.view->failedPage()},
                                             {QStringLiteral("empty"), f.view->emptyPage()},
                                             {QStringLiteral("rows"), f.view->rowsPage()},
                                             {QStringLiteral("idle"), f.view->idlePage()}};
        QCOMPARE(f.view->shownPage(), pages.value(shown));
        QVERIFY(pages.value(shown)->isVisible());
        QCOMPARE(f.view->knownCount(), count < 0 ? std::nullopt : std::optional<int>(count));
        QCOMPARE(ListStateView::countText(f.view->knownCount()),
                 count < 0 ? QStringLiteral("—") : QString::number(count));
        QCOMPARE(f.view->staleNotice()->isVisible(), notice);
        if (shown == QLatin1String("failed"))
            QCOMPARE(f.view->failedPage()->message(), reason);
        if (notice) {
            bool named = false;
            for (const QLabel* label : f.view->staleNotice()->findChildren<QLabel*>())
                named = named || label->text().contains(reason);
            QVERIFY2(named, "the notice gives the failure's reason");
        }
    }

    // A page's list follows its read; the page's filter is counted apart from the rows read, so a
    // filter that hides every row never turns a later failed reload into a failure with nothing kept.
    void followsTheReadAndTheFilterApart() {
        Fixture f;
        ReadState<QList<int>> read;
        int shown = 0;
        auto* idle = new QLabel(QStringLiteral("Choose a class to see its students."));
        f.view->setIdlePage(idle);
        f.view->follow(&read, [&shown] { return shown; });
        QCOMPARE(f.view->shownPage(), idle); // nobody reads yet: no ring, no empty text
        QCOMPARE(f.view->state(), ListStateView::State::Idle);

        read.begin();
        QCOMPARE(f.view->shownPage(), f.view->loadingPage());
        read.succeed(read.begin(), {1, 2, 3});
        QCOMPARE(f.view->shownPage(), f.view->emptyPage()); // the filter hides all three
        QCOMPARE(f.view->knownCount(), 0);

        const QString reason = QStringLiteral("The server answered with an error.");
        read.fail(read.begin(), ReadFailure{ReadFailureKind::ErrorAnswer, reason});
        QCOMPARE(f.view->shownPage(), f.view->emptyPage());
        QVERIFY(f.view->staleNotice()->isVisible());
        QCOMPARE(f.view->knownCount(), std::nullopt);

        shown = 2; // the filter is cleared
        f.view->refresh();
        QCOMPARE(f.view->shownPage(), f.view->rowsPage());
        QVERIFY(f.view->staleNotice()->isVisible());

        read.forget(); // a school switch
        QCOMPARE(f.view->shownPage(), idle);
        QVERIFY(!f.view->staleNotice()->isVisible());
    }

    // Retry, from the failed state and from the notice over kept rows, asks the page to read again.
    void retryAsksForAnotherRead() {
        Fixture f;
        QSignalSpy retries(f.view, &ListStateView::retryRequested);
        f.fail(QStringLiteral("Server error (500)."));
        QTest::mouseClick(f.view->failedPage()->retryButton(), Qt::LeftButton);
        QCOMPARE(retries.count(), 1);

        f.showRows(2);
        f.fail(QStringLiteral("Server error (500)."));
        QPushButton* noticeRetry = f.view->staleNotice()->findChild<QPushButton*>();
        QVERIFY(noticeRetry && noticeRetry->isVisible());
        QTest::mouseClick(noticeRetry, Qt::LeftButton);
        QCOMPARE(retries.count(), 2);
    }

    // The notice over kept rows and the failed state, shown while the theme changes, take the new
    // theme: their texts read, none stands on a light ground in the dark theme, and neither keeps a
    // colour of the theme it was built in (the notice's tint, border and glyph among them).
    void aThemeChangeRepaintsTheStates_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("keptRows");
        for (const bool dark : {true, false}) {
            for (const bool keptRows : {true, false})
                QTest::addRow("%s, %s", dark ? "light to dark" : "dark to light",
                              keptRows ? "notice" : "failed state")
                    << dark << keptRows;
        }
    }
    void aThemeChangeRepaintsTheStates() {
        QFETCH(bool, dark);
        QFETCH(bool, keptRows);
        AppTheme::apply(dark ? AppTheme::lightTheme() : AppTheme::darkTheme());
        const ThemeColors built = AppTheme::current();
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        if (keptRows)
            f.showRows(3);
        f.fail(QStringLiteral("Server error (500)."));
        QCOMPARE(f.view->staleNotice()->isVisible(), keptRows);
        QCoreApplication::processEvents();

        AppTheme::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        QCoreApplication::processEvents();
        QStringList faults =
            faintTexts(*f.view) + coloursOfTheOtherTheme(*f.view, built, AppTheme::current());
        if (dark)
            faults << textsOnLightGround(*f.view);
        AppTheme::apply(AppTheme::lightTheme());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(ListStateViewTest)
#include "tst_ListStateView.moc"
