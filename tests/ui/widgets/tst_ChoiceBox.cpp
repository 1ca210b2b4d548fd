#include "core/network/ReadState.h"
#include "support/TextFit.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/ChoiceBox.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QListView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTest>
#include <QToolTip>

namespace {

const QString kLong = QStringLiteral("Grade 10 Sciences & Mathematics 1");
const QString kLonger = QStringLiteral("2026-2027 Academic Session & Summer School");
const QChar kEllipsis(0x2026);

// A filter row as pages build it: a caption-less box between fixed neighbours, filled while its
// signals are blocked.
struct Row {
    QWidget window;
    ChoiceBox* box = new ChoiceBox(&window);

    explicit Row(int width) {
        auto* layout = new QHBoxLayout(&window);
        auto* neighbour = new QWidget(&window);
        neighbour->setFixedWidth(120);
        layout->addWidget(neighbour);
        layout->addWidget(box);
        layout->addStretch(1);
        const QSignalBlocker blocker(box);
        box->addItems({QStringLiteral("Blue"), kLong, kLonger});
        box->setCurrentIndex(1);
        window.resize(width, 80);
        window.show();
    }
};

// The tooltip the box shows when the pointer rests on it, or an empty text when it shows none.
QString toolTipShown(ChoiceBox& box) {
    QToolTip::hideText();
    // A shown tip hides after a short delay; until then a box without a tip would seem to have one.
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("an earlier tip stays shown");
    QHelpEvent help(QEvent::ToolTip, box.rect().center(), box.mapToGlobal(box.rect().center()));
    QApplication::sendEvent(&box, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

class TestChoiceBox : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppTheme::apply(AppTheme::lightTheme()); }
    void cleanup() { QToolTip::hideText(); }

    // With room the box is as wide as its longest choice and shows the choice whole; in a tight row
    // it narrows and shortens the choice with "…", its tooltip carrying it whole.
    void aNarrowBoxShortensItsChoice_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shortened");
        QTest::newRow("room for the longest choice") << 900 << false;
        QTest::newRow("tight row") << 360 << true;
    }
    void aNarrowBoxShortensItsChoice() {
        QFETCH(int, width);
        QFETCH(bool, shortened);
        Row row(width);
        QVERIFY(QTest::qWaitForWindowExposed(&row.window));
        QVERIFY(row.box->geometry().right() < row.window.width());
        if (shortened) {
            QVERIFY(row.box->width() < row.box->sizeHint().width());
            // Its words give way; its figures, which tell the classes apart, stay whole.
            const QString shown = row.box->shownText();
            QVERIFY2(shown.contains(kEllipsis) && shown.startsWith(QStringLiteral("Grade 10 ")) &&
                         shown.endsWith(QStringLiteral(" 1")),
                     qPrintable(shown));
            QCOMPARE(toolTipShown(*row.box), kLong);
        } else {
            QCOMPARE(row.box->width(), row.box->sizeHint().width());
            QCOMPARE(row.box->shownText(), kLong);
            QCOMPARE(toolTipShown(*row.box), QString());
        }
        QVERIFY2(cutTexts(row.window).isEmpty(), qPrintable(cutTexts(row.window).join(u';')));
    }

    // The shown text and the tooltip follow the choice made from the keyboard and choices added
    // after the box is shown, which widen it.
    void theShownTextFollowsTheChoice() {
        Row row(900);
        QVERIFY(QTest::qWaitForWindowExposed(&row.window));
        row.box->setFocus();
        QTest::keyClick(row.box, Qt::Key_Down);
        QCOMPARE(row.box->currentText(), kLonger);
        QCOMPARE(row.box->shownText(), kLonger);

        const QString added = kLonger + QStringLiteral(" and Evening Classes");
        {
            const QSignalBlocker blocker(row.box);
            row.box->addItem(added);
            row.box->setCurrentIndex(3);
        }
        QTRY_COMPARE(row.box->width(), row.box->sizeHint().width());
        QCOMPARE(row.box->shownText(), added);

        row.window.resize(360, 80);
        QTRY_VERIFY(row.box->shownText().contains(kEllipsis));
        QCOMPARE(toolTipShown(*row.box), added);
        QTest::keyClick(row.box, Qt::Key_Home);
        QCOMPARE(row.box->shownText(), QStringLiteral("Blue"));
        QCOMPARE(toolTipShown(*row.box), QString());
    }

    // What the box draws is its shortened text: the same as a plain box holding that text.
    void itDrawsTheShortenedText() {
        QWidget window;
        auto* kit = new ChoiceBox(&window);
        kit->addItem(kLong);
        auto* plain = new QComboBox(&window);
        for (QComboBox* box : {static_cast<QComboBox*>(kit), plain}) {
            box->setFixedWidth(180);
            box->setFocusPolicy(Qt::NoFocus); // a focused box draws a thicker border
            box->move(0, box == kit ? 0 : 60);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        plain->addItem(kit->shownText());
        QVERIFY(kit->shownText().contains(kEllipsis));
        QCOMPARE(kit->grab().toImage(), plain->grab().toImage());
    }

    // A tooltip the page gave the box, naming what it chooses, stays and the choice follows it.
    void thePagesToolTipStays() {
        Row row(360);
        row.box->setToolTip(QStringLiteral("Department"));
        QVERIFY(QTest::qWaitForWindowExposed(&row.window));
        QCOMPARE(toolTipShown(*row.box), QStringLiteral("Department\n") + kLong);
    }

    // A choice that must be shortened loses words before figures: an invoice keeps its number and
    // its balance, shortening the student's name between them; a choice with no room even for its
    // figures is shortened at its end.
    void aShortenedChoiceKeepsItsFigures_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("room for the figures") << 380 << "INV-2026-100001 — Muh"
                                              << " (Bal: PKR 1,234,567.00)";
        QTest::newRow("no room for them") << 130 << "INV-2026" << QString(kEllipsis);
    }
    void aShortenedChoiceKeepsItsFigures() {
        QFETCH(int, width);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QWidget window;
        auto* box = new ChoiceBox(&window);
        box->addItem(
            QStringLiteral("INV-2026-100001 — Muhammad Abdullah Rehman-Siddiqui 1 (Bal: PKR 1,234,567.00)"));
        box->setFixedWidth(width);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString shown = box->shownText();
        QVERIFY2(shown.startsWith(start) && shown.endsWith(end) && shown.count(kEllipsis) == 1,
                 qPrintable(shown));
    }

    // An opened list shows its entries whole, as many as the screen has room for, at either side
    // of a box low in its window, as the marks sheet's pickers and the class filter stand; one that
    // holds every entry shows no scroll bar, also where its entries are spaced apart.
    void anOpenedListShowsItsEntriesWhole_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("spacing");
        QTest::newRow("a few, room below") << 4 << 40 << 0;
        QTest::newRow("twelve, room below") << 12 << 40 << 0;
        QTest::newRow("a few, low in the window") << 5 << 420 << 0;
        QTest::newRow("more than the screen holds") << 40 << 420 << 0;
        QTest::newRow("a few, spaced apart") << 6 << 40 << 3;
    }
    void anOpenedListShowsItsEntriesWhole() {
        QFETCH(int, entries);
        QFETCH(int, top);
        QFETCH(int, spacing);
        QWidget window;
        window.resize(640, 480);
        auto* box = new ChoiceBox(&window);
        for (int i = 1; i <= entries; ++i)
            box->addItem(QStringLiteral("Final Examination 20%1").arg(i + 10));
        if (auto* list = qobject_cast<QListView*>(box->view()))
            list->setSpacing(spacing);
        box->move(40, top);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList faults = openedPickerFaults(window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        box->showPopup();
        QCoreApplication::processEvents();
        QAbstractItemView* list = box->view();
        bool allShown = true;
        for (int row = 0; row < box->count(); ++row)
            allShown =
                allShown && list->viewport()->rect().contains(list->visualRect(box->model()->index(row, 0)));
        QCOMPARE(list->verticalScrollBar()->isVisible(), !allShown);
        box->hidePopup();
    }

    // The layout check fails a plain box that clips its choice, even with the choice in its tooltip,
    // and passes the kit's box in the same room.
    void aClippedChoiceIsCutWhateverItsToolTip() {
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* plain = new QComboBox(&window);
        plain->addItem(kLong);
        plain->setToolTip(kLong);
        plain->setFixedWidth(180);
        layout->addWidget(plain);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(cutTexts(window).size(), 1);
        QVERIFY(cutTexts(window).constFirst().contains(kLong));

        plain->hide();
        auto* kit = new ChoiceBox(&window);
        kit->addItem(kLong);
        kit->setFixedWidth(180);
        layout->addWidget(kit);
        kit->show();
        QVERIFY(kit->shownText().contains(kEllipsis));
        QCOMPARE(cutTexts(window), QStringList());
    }

    // A box following the read of its choices says what became of them, in the page's word for them,
    // and marks the choices a failed read left behind; the page only fills the choices in.
    void itTellsWhatBecameOfItsRead_data() {
        // r: a read begins, s: it gives the choices, e/f: empty, failed; u: the page fills its stand-ins
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<bool>("notCurrent");
        QTest::addColumn<QString>("notice");
        QTest::newRow("nobody reads") << ""
                                      << "" << false << "";
        QTest::newRow("reading") << "r"
                                 << "Loading classes\u2026" << false << "";
        QTest::newRow("none there") << "re"
                                    << "No classes" << false << "";
        QTest::newRow("failed") << "rf"
                                << "Could not load classes" << false << "Server down.";
        QTest::newRow("read") << "rs"
                              << "" << false << "";
        QTest::newRow("read again") << "rsr"
                                    << "" << false << "";
        QTest::newRow("failed after a good read")
            << "rsrf"
            << "" << true << "Not current: these classes are from the last successful read. Server down.";
        QTest::newRow("read after the failure") << "rsrfrs"
                                                << "" << false << "";
        // Choices a read that never succeeded did not give are never "from the last successful read".
        QTest::newRow("stand-ins after a failed first read")
            << "rfu"
            << "" << true << "These classes were not read. Server down.";
        QTest::newRow("named stand-ins after a failed read") << "rfU"
                                                             << "" << true << "The usual names. Server down.";
        QTest::newRow("named stand-ins for none there") << "reU"
                                                        << "" << true << "The usual names.";
    }
    void itTellsWhatBecameOfItsRead() {
        QFETCH(QString, steps);
        QFETCH(QString, placeholder);
        QFETCH(bool, notCurrent);
        QFETCH(QString, notice);
        ReadState<QStringList> classes;
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* box = new ChoiceBox(&window);
        layout->addWidget(box);
        layout->addStretch(1);
        box->followRead(&classes, QStringLiteral("classes"));
        window.resize(600, 80);
        window.show();
        qint64 ticket = 0;
        for (const QChar step : steps) {
            if (step == u'r') {
                ticket = classes.begin();
            } else if (step == u'u' || step == u'U') {
                box->clear();
                box->addItems({QStringLiteral("Grade 10"), QStringLiteral("Grade 9")});
                box->setStandIns(step == u'U' ? QStringLiteral("The usual names.") : QString());
            } else if (step == u'f') {
                classes.fail(ticket,
                             ReadFailure{ReadFailureKind::NotReached, QStringLiteral("Server down.")});
            } else {
                // As a page does: the choices follow the value the read gave.
                classes.succeed(ticket,
                                step == u's' ? QStringList{kLong, QStringLiteral("Blue")} : QStringList{});
                box->clear();
                box->addItems(*classes.value());
            }
        }
        QCOMPARE(box->placeholderText(), placeholder);
        QCOMPARE(box->isNotCurrent(), notCurrent);
        QCOMPARE(box->readNotice(), notice);
        if (!notice.isEmpty())
            QVERIFY(toolTipShown(*box).contains(notice));
        if (!placeholder.isEmpty()) {
            QCOMPARE(box->currentIndex(), -1);
            // The box asks for the room its placeholder needs; the layout gives it on its next pass.
            QTRY_COMPARE(box->shownText(), placeholder);
        }
    }
};

QTEST_MAIN(TestChoiceBox)
#include "tst_ChoiceBox.moc"
