#include "support/EventTurns.h"
#include "support/ShownText.h"
#include "support/TextFit.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/TabStrip.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// A page's strip: three titled tabs with icons and a count badge on the first.
struct Strip {
    QTabWidget tabs;
    QLabel* badge = new QLabel(tabs.tabBar());

    explicit Strip(int width) {
        const QIcon icon = tabs.style()->standardIcon(QStyle::SP_DirIcon);
        tabstrip::keepInView(tabs.tabBar());
        for (const QString& title :
             {QStringLiteral("Students Directory"), QStringLiteral("Enrollments & Roster"),
              QStringLiteral("Parents & Guardians")}) {
            const int index = tabs.addTab(new QWidget, icon, QString());
            tabstrip::setTitle(tabs.tabBar(), index, title);
        }
        badge->setStyleSheet(QStringLiteral("padding: 1px 7px;"));
        tabs.resize(width, 300);
        tabs.show();
    }
    QTabBar* bar() { return tabs.tabBar(); }
};

// Reads the bar's protected style option of a tab: the title as the bar shows it, and its room.
struct TabOption : QTabBar {
    static QStyleOptionTab of(const QTabBar& bar, int index) {
        QStyleOptionTab option;
        (bar.*(&TabOption::initStyleOption))(&option, index);
        return option;
    }
};

// The fees page's five tabs with icons, in the theme's document mode; returns the width they ask
// for with their titles whole on one line.
int fillWithFeesTabs(QTabWidget& tabs) {
    tabs.setDocumentMode(true);
    QTabBar* bar = tabs.tabBar();
    tabstrip::keepInView(bar);
    const QIcon icon = tabs.style()->standardIcon(QStyle::SP_DirIcon);
    for (const QString& title :
         {QStringLiteral("Fee Invoices & Records"), QStringLiteral("Collect Fee (POS)"),
          QStringLiteral("Payment History"), QStringLiteral("Outstanding Dues & Aging"),
          QStringLiteral("Financial Reports & Summary")})
        tabstrip::setTitle(bar, tabs.addTab(new QWidget, icon, QString()), title);
    int wanted = 0;
    for (int tab = 0; tab < bar->count(); ++tab)
        wanted += tabSizeWanted(*bar, tab).width();
    return wanted;
}

} // namespace

class TestTabStrip : public QObject {
    Q_OBJECT

private slots:
    // The count sits beside its title at any length: the tab grows, the title stays whole and the
    // next tab starts after the badge.
    void aBadgeSitsBesideItsTitle_data() {
        QTest::addColumn<QString>("count");
        QTest::newRow("one digit") << "7";
        QTest::newRow("five digits") << "10040";
        QTest::newRow("grown from one digit") << "7|10040";
    }
    void aBadgeSitsBesideItsTitle() {
        QFETCH(QString, count);
        Strip strip(1200);
        QVERIFY(QTest::qWaitForWindowExposed(&strip.tabs));
        for (const QString& step : count.split(QLatin1Char('|')))
            tabstrip::setBadge(strip.bar(), 0, strip.badge, step);
        QTabBar* bar = strip.bar();
        QTRY_VERIFY(bar->tabRect(0).width() >=
                    tabSizeWanted(*bar, 0).width()); // the strip's layout is posted
        QVERIFY(strip.badge->isVisible());
        QCOMPARE(strip.badge->text(), count.section(QLatin1Char('|'), -1));
        QVERIFY(strip.badge->width() >= strip.badge->sizeHint().width());
        QVERIFY(bar->tabRect(0).contains(strip.badge->geometry()));
        QVERIFY(!strip.badge->geometry().intersects(bar->tabRect(1)));
    }

    void anEmptyCountHidesTheBadgeAndGivesItsRoomBack() {
        Strip strip(1200);
        const int bare = strip.bar()->tabRect(0).width();
        tabstrip::setBadge(strip.bar(), 0, strip.badge, QStringLiteral("10040"));
        QVERIFY(strip.bar()->tabRect(0).width() > bare);
        tabstrip::setBadge(strip.bar(), 0, strip.badge, QString());
        QVERIFY(strip.badge->isHidden());
        QCOMPARE(strip.bar()->tabRect(0).width(), bare);
    }

    // Titles show their ampersands; a strip too narrow for them keeps every tab in view, each
    // shortened title's tooltip carrying it whole.
    void titlesStayInViewWithTheirAmpersands() {
        Strip strip(260);
        QTabBar* bar = strip.bar();
        QCOMPARE(shownText(bar->tabText(1)), QStringLiteral("Enrollments & Roster"));
        QCOMPARE(bar->tabToolTip(1), QStringLiteral("Enrollments & Roster"));
        for (int tab = 0; tab < bar->count(); ++tab)
            QVERIFY2(bar->rect().contains(bar->tabRect(tab)), qPrintable(bar->tabText(tab)));
    }

    // Where the titles do not fit whole, the tabs narrow their padding, then drop their icons, and
    // only then shorten a title.
    void titlesGetRoomBeforeTheyAreShortened_data() {
        QTest::addColumn<int>("shortOf"); // px fewer than the strip asks for in the theme
        QTest::addColumn<bool>("icons");
        QTest::addColumn<bool>("twoLines");
        QTest::newRow("room to spare") << -20 << true << false;
        QTest::newRow("narrower padding is enough") << 40 << true << false;
        QTest::newRow("without icons it fits") << 130 << false << false;
        QTest::newRow("on two lines") << 400 << false << true;
    }
    void titlesGetRoomBeforeTheyAreShortened() {
        QFETCH(int, shortOf);
        QFETCH(bool, icons);
        QFETCH(bool, twoLines);
        AppTheme::apply(AppTheme::lightTheme());
        QTabWidget tabs;
        QTabBar* bar = tabs.tabBar();
        const int wanted = fillWithFeesTabs(tabs);
        tabs.resize(wanted - shortOf, 200);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        QTRY_VERIFY(bar->sizeHint().width() <= tabs.width());
        QCOMPARE(!bar->iconSize().isEmpty(), icons);
        QVERIFY(postedEventsDelivered()); // the bar's posted layout
        for (int tab = 0; tab < bar->count(); ++tab) {
            const QString shown = shownText(TabOption::of(*bar, tab).text);
            QCOMPARE(shown.contains(QLatin1Char('\n')), twoLines);
            QCOMPARE(QString(shown).replace(QLatin1Char('\n'), QLatin1Char(' ')), bar->tabToolTip(tab));
        }

        tabs.resize(wanted + 20, 200); // room again: the tabs get their padding and icons back
        QTRY_COMPARE(bar->property("narrowTabs").toBool(), false);
        QVERIFY(!bar->iconSize().isEmpty());
        qApp->setStyleSheet(QString());
    }

    // A page names its tabs again at every read: the same title leaves the fitted tabs as they are,
    // while a new one is shown and fitted.
    void aTitleSetAgainLeavesTheFittedTabs() {
        AppTheme::apply(AppTheme::lightTheme());
        QTabWidget tabs;
        QTabBar* bar = tabs.tabBar();
        tabs.resize(fillWithFeesTabs(tabs) - 400, 200);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        QTRY_VERIFY(bar->property("twoLineTabs").toBool());
        const QString fitted = bar->tabText(3);
        QVERIFY(fitted.contains(QLatin1Char('\n')));
        for (int tab = 0; tab < bar->count(); ++tab)
            tabstrip::setTitle(bar, tab, bar->tabToolTip(tab));
        QCOMPARE(bar->tabText(3), fitted);

        tabstrip::setTitle(bar, 3, QStringLiteral("Outstanding Dues (12)"));
        QCOMPARE(bar->tabToolTip(3), QStringLiteral("Outstanding Dues (12)"));
        QTRY_COMPARE(QString(shownText(bar->tabText(3))).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                     QStringLiteral("Outstanding Dues (12)"));
        qApp->setStyleSheet(QString());
    }

    // In the application's theme a shortened title, drawn semi-bold, fits the room beside its icon:
    // a title shortened for a lighter weight spills over the icon.
    void aShortenedTitleFitsBesideItsIcon() {
        AppTheme::apply(AppTheme::lightTheme());
        QTabWidget tabs;
        QTabBar* bar = tabs.tabBar();
        const int wanted = fillWithFeesTabs(tabs);
        tabs.resize(wanted * 2 / 5, 200); // too narrow even for titles on two lines
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));

        QFont painted = QApplication::font();
        painted.setWeight(QFont::DemiBold); // the theme's tab titles
        const QFontMetrics metrics(painted);
        for (int tab = 0; tab < bar->count(); ++tab) {
            const QStyleOptionTab option = TabOption::of(*bar, tab);
            const QRect room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
            QVERIFY(shownText(option.text) != bar->tabToolTip(tab)); // it is shortened
            QVERIFY(!option.text.contains(QLatin1Char('\n')));       // on one line
            QVERIFY2(metrics.horizontalAdvance(shownText(option.text)) <= room.width(),
                     qPrintable(shownText(option.text)));
        }
        qApp->setStyleSheet(QString());
    }
};

QTEST_MAIN(TestTabStrip)
#include "tst_TabStrip.moc"
