#include "ui/widgets/LazyTabs.h"

#include <QLabel>
#include <QTabWidget>
#include <QTest>

class LazyTabsTest : public QObject {
    Q_OBJECT

private slots:
    // A page of several tabs builds the one in front when it opens, each other one once, when it is
    // first shown or first asked for, and never again.
    void eachTabIsBuiltOnceWhenFirstNeeded() {
        QTabWidget tabs;
        auto* lazy = new LazyTabs(&tabs);
        QList<int> builds;
        QList<int> announced;
        connect(lazy, &LazyTabs::built, this, [&](int index, QWidget*) { announced.append(index); });
        for (int i = 0; i < 3; ++i)
            tabs.addTab(lazy->page([&builds, i] {
                builds.append(i);
                return new QLabel(QString::number(i));
            }),
                        QString::number(i));
        auto* plain = new QLabel(QStringLiteral("plain"));
        tabs.addTab(plain, QStringLiteral("plain"));

        tabs.resize(300, 200);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        QCOMPARE(builds, QList<int>{0});
        QVERIFY(lazy->builtContent(0));
        QVERIFY(lazy->builtContent(0)->isVisible());
        QCOMPARE(lazy->builtContent(2), nullptr);

        tabs.setCurrentIndex(2);
        QCOMPARE(builds, (QList<int>{0, 2}));
        QVERIFY(lazy->builtContent(2)->isVisible());

        // Asked for before its tab is shown: built then, and not again when the tab is shown.
        QWidget* second = lazy->content(1);
        QCOMPARE(qobject_cast<QLabel*>(second)->text(), QStringLiteral("1"));
        tabs.setCurrentIndex(1);
        tabs.setCurrentIndex(0);
        QCOMPARE(lazy->content(1), second);
        QCOMPARE(builds, (QList<int>{0, 2, 1}));
        QCOMPARE(announced, builds);

        // A tab the caller filled itself is none of the mechanism's.
        tabs.setCurrentWidget(plain);
        QCOMPARE(lazy->content(3), nullptr);
        QCOMPARE(lazy->content(7), nullptr);
        QCOMPARE(builds.size(), 3);
    }
};

QTEST_MAIN(LazyTabsTest)
#include "tst_LazyTabs.moc"
