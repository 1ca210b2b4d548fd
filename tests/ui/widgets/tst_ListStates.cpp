/*
 * Shows a RetryState in rooms of different sizes and checks that its texts and button keep their
 * full size, stay apart and still answer a click. Each data row gives a room and whether the icon
 * should survive in it. The test waits for the window and its pending events before it measures,
 * since the positions count only once the layout has settled. The shown parts are then gathered as
 * rectangles and compared in pairs.
 */
#include "ui/theme/AppTheme.h"
#include "ui/widgets/ListStates.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The shown parts of `state`, in the state's own coordinates.
QList<QPair<QString, QRect>> shownParts(const RetryState& state) {
    QList<QPair<QString, QRect>> parts;
    for (const QWidget* part : state.findChildren<QWidget*>()) {
        // Containers are left out because their rectangles enclose their own children and would
        // count as overlapping them.
        const bool leaf = qobject_cast<const QLabel*>(part) || qobject_cast<const QPushButton*>(part);
        // Visibility is asked relative to the state, so a part that is merely scrolled out of view
        // still counts.
        if (!leaf || !part->isVisibleTo(&state))
            continue;
        const QString name =
            qobject_cast<const QLabel*>(part)
                ? QStringLiteral("label \"%1\"").arg(static_cast<const QLabel*>(part)->text())
                : QStringLiteral("button");
        parts.append({name, QRect(part->mapTo(&state, QPoint()), part->size())});
    }
    return parts;
}

} // namespace

class ListStatesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppTheme::apply(AppTheme::lightTheme()); }

    // Whatever room a page leaves the failed state, its icon, heading, reason and button never lie
    // over one another and none is squeezed below its height; where everything cannot show, the
    // icon gives way, and the rest scrolls.
    void retryStateNeverOverlaps_data() {
        QTest::addColumn<QSize>("room");
        QTest::addColumn<bool>("iconShown");
        QTest::newRow("a roomy list") << QSize(900, 600) << true;
        QTest::newRow("under four figure cards") << QSize(700, 150) << false;
        QTest::newRow("a sliver") << QSize(700, 60) << false;
        QTest::newRow("a narrow column") << QSize(180, 500) << true;
    }
    void retryStateNeverOverlaps() {
        QFETCH(QSize, room);
        QFETCH(bool, iconShown);
        QWidget window;
        window.resize(room);
        auto* state = new RetryState(QStringLiteral("The outstanding dues could not be loaded"),
                                     QStringLiteral("Retry"), &window);
        state->setMessage(QStringLiteral("The server did not answer in time."));
        // The window has no layout, so the state gets the room's size by hand.
        state->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        QCOMPARE(state->isIconShown(), iconShown);

        const QList<QPair<QString, QRect>> parts = shownParts(*state);
        // The icon counts as a part too: 700 by 60 drops it and leaves three.
        QCOMPARE(parts.size(), iconShown ? 4 : 3);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            // Starting at i + 1 compares each pair once and no part with itself: four parts make
            // six pairs.
            for (qsizetype j = i + 1; j < parts.size(); ++j)
                QVERIFY2(!parts[i].second.intersects(parts[j].second),
                         qPrintable(parts[i].first + QStringLiteral(" overlaps ") + parts[j].first));
        }
        QPushButton* retry = state->retryButton();
        QVERIFY2(retry->height() >= retry->sizeHint().height(),
                 qPrintable(QStringLiteral("the button is %1 px high").arg(retry->height())));
        QVERIFY(retry->width() >= retry->sizeHint().width());
        for (const QLabel* label : state->findChildren<QLabel*>()) {
            // Only labels whose height depends on their width, such as wrapped texts, can be
            // checked this way.
            if (label->isVisibleTo(state) && label->hasHeightForWidth())
                QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                         qPrintable(QStringLiteral("\"%1\" is cut").arg(label->text())));
        }

        // The button reads again.
        int retries = 0;
        connect(state, &RetryState::retryRequested, [&retries] { ++retries; });
        // The click is delivered before mouseClick returns, so the count can be compared without
        // waiting.
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(retries, 1);
    }
};

QTEST_MAIN(ListStatesTest)
#include "tst_ListStates.moc"
