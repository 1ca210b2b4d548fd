#include "support/RowTexts.h"
#include "support/TextFit.h"
#include "ui/widgets/TwoLineCellDelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace {

const QString kLong = QStringLiteral("Muhammad Abdullah Rehman-Siddiqui, Northern Campus Evening Shift");

} // namespace

// The layout check itself: what it lets pass and what it reports, on small fixtures.
class TestTextFit : public QObject {
    Q_OBJECT

private slots:
    // A text that tells its row apart is cut when shortened, tooltip or not; free text may be
    // shortened when a hover shows it whole; no text may lose height to its row.
    void rowTexts_data() {
        QTest::addColumn<bool>("painted");
        QTest::addColumn<bool>("free");
        QTest::addColumn<bool>("toolTip");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<bool>("cut");
        QTest::newRow("plain identifying with tooltip") << false << false << true << QString() << 40 << true;
        QTest::newRow("plain free with tooltip") << false << true << true << QString() << 40 << false;
        QTest::newRow("plain free without tooltip") << false << true << false << QString() << 40 << true;
        QTest::newRow("painted identifying") << true << false << false << QStringLiteral("S-1") << 48 << true;
        QTest::newRow("painted free title") << true << true << false << QStringLiteral("S-1") << 48 << false;
        QTest::newRow("painted second line") << true << true << false << kLong << 48 << true;
        QTest::newRow("row lower than its text") << false << true << true << QString() << 8 << true;
    }
    void rowTexts() {
        QFETCH(bool, painted);
        QFETCH(bool, free);
        QFETCH(bool, toolTip);
        QFETCH(QString, subtitle);
        QFETCH(int, rowHeight);
        QFETCH(bool, cut);
        QStandardItemModel model;
        auto* item = new QStandardItem(kLong);
        item->setData(free, PaintedRowDelegate::FreeTextRole);
        item->setData(subtitle, TwoLineCellDelegate::SubtitleRole);
        if (toolTip)
            item->setToolTip(kLong);
        model.appendRow(item);
        QTableView view;
        view.setModel(&model);
        view.setWordWrap(false);
        if (painted)
            view.setItemDelegate(new TwoLineCellDelegate(&view));
        view.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setMinimumSectionSize(1);
        view.verticalHeader()->setDefaultSectionSize(rowHeight);
        view.resize(200, 120);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QStringList found = cutRowTexts(view);
        QVERIFY2(found.isEmpty() != cut, qPrintable(found.join(QStringLiteral("; "))));
    }

    // Two texts drawn over one another and a button its row squeezes off are reported; texts side
    // by side are not.
    void overlapsAndClips() {
        QWidget root;
        root.resize(400, 200);
        auto* heading = new QLabel(QStringLiteral("The outstanding dues could not be loaded"), &root);
        heading->setGeometry(10, 10, 300, 30);
        auto* beside = new QLabel(QStringLiteral("Retry later"), &root);
        beside->setGeometry(10, 50, 300, 30);
        auto* row = new QWidget(&root);
        row->setGeometry(10, 100, 60, 30);
        auto* retry = new QPushButton(QStringLiteral("Retry"), row);
        retry->setGeometry(0, 0, 100, 30);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        QVERIFY2(overlappingWidgets(root).isEmpty(), qPrintable(overlappingWidgets(root).join(';')));
        QCOMPARE(clippedWidgets(root).size(), 1);
        QVERIFY(clippedWidgets(root).first().contains(QStringLiteral("Retry")));

        auto* icon = new QLabel(&root);
        QPixmap cloud(48, 48);
        cloud.fill(Qt::gray);
        icon->setPixmap(cloud);
        icon->setGeometry(20, 20, 48, 48);
        icon->show();
        QCOMPARE(overlappingWidgets(root).size(), 2); // over the heading and over the line below it
    }
};

QTEST_MAIN(TestTextFit)
#include "tst_TextFit.moc"
