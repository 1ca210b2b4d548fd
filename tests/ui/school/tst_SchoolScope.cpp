#include "core/network/ReadState.h"
#include "core/network/SchoolSwitchHold.h"
#include "core/network/WriteInFlight.h"
#include "ui/school/SchoolScope.h"
#include "ui/widgets/OverlayDialog.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <optional>

class SchoolScopeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The page clears before it reloads; the old school's rows are forgotten and an answer asked for
    // before the switch no longer lands. A read the page dropped before is left alone.
    void aSwitchDropsOldAnswersThenClearsThenReloads() {
        QWidget page;
        auto* school = new SchoolScope(&page);
        ReadState<QList<int>> loads;
        school->track(&loads);
        auto* dropped = new ReadState<int>(&page);
        school->track(dropped);
        delete dropped;
        loads.succeed(loads.begin(), {1, 2});
        const qint64 asked = loads.begin();
        const qint64 generation = school->generation();
        QStringList order;
        connect(school, &SchoolScope::cleared, [&order] { order << "cleared"; });
        connect(school, &SchoolScope::reloadRequested, [&order] { order << "reload"; });

        school->switchSchool();

        QCOMPARE(order, (QStringList{"cleared", "reload"}));
        QVERIFY(!loads.hasValue());
        QVERIFY(!loads.succeed(asked, {3}));
        QCOMPARE(loads.phase(), ReadStatus::Phase::Idle);
        QVERIFY(!school->isCurrent(generation));
    }

    // Whatever the page sets meanwhile, a held control stays disabled until the new school's first
    // answer; then it gets back its state from before, or enabled if the page enabled it meanwhile.
    void writesStayDisabledUntilTheNewSchoolSettles_data() {
        QTest::addColumn<bool>("enabledBefore");
        QTest::addColumn<bool>("enabledMeanwhile");
        QTest::addColumn<bool>("enabledAfter");
        QTest::newRow("enabled, untouched") << true << false << true;
        QTest::newRow("disabled, untouched") << false << false << false;
        QTest::newRow("disabled, enabled by the page") << false << true << true;
    }

    void writesStayDisabledUntilTheNewSchoolSettles() {
        QFETCH(bool, enabledBefore);
        QFETCH(bool, enabledMeanwhile);
        QFETCH(bool, enabledAfter);
        QWidget page;
        auto* save = new QPushButton(QStringLiteral("Save"), &page);
        save->setEnabled(enabledBefore);
        auto* school = new SchoolScope(&page);
        school->holdWrites({save});
        page.show();

        school->switchSchool();
        QVERIFY(!save->isEnabled());
        if (enabledMeanwhile)
            save->setEnabled(true);
        QVERIFY(!save->isEnabled());

        school->settle();
        QCOMPARE(save->isEnabled(), enabledAfter);
        save->setEnabled(!enabledAfter); // the page is free again
        QCOMPARE(save->isEnabled(), !enabledAfter);
    }

    // The new school's first answer may land while the switch still holds writes: the controls come
    // back only once the hold ends.
    void anAnswerDuringTheSwitchKeepsWritesHeld() {
        QWidget page;
        auto* save = new QPushButton(QStringLiteral("Save"), &page);
        auto* school = new SchoolScope(&page);
        school->holdWrites({save});
        page.show();
        {
            const SchoolSwitchHold holding;
            school->switchSchool();
            school->settle();
            QVERIFY(!save->isEnabled());
        }
        QVERIFY(save->isEnabled());
    }

    // Dialogs opened for the page close; one opened for another part of the window stays.
    void aSwitchClosesThePagesDialogsOnly() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* page = new QWidget(&window);
        auto* pageChild = new QWidget(page);
        auto* header = new QWidget(&window);
        layout->addWidget(page);
        layout->addWidget(header);
        auto* school = new SchoolScope(page);
        window.show();
        auto* pageDialog = new OverlayDialog(pageChild, 300);
        pageDialog->open();
        auto* headerDialog = new OverlayDialog(header, 300);
        headerDialog->open();
        QSignalSpy pageFinished(pageDialog, &OverlayDialog::finished);

        school->switchSchool();

        QCOMPARE(pageFinished.size(), 1);
        QCOMPARE(pageFinished.first().first().toInt(), 0);
        QVERIFY(!headerDialog->isFinished());
        headerDialog->reject();
    }

    // A dialog whose write is out stays to show its outcome, and goes once the write has ended.
    void aDialogWaitingForItsWriteClosesOnceItEnds() {
        QWidget page;
        auto* school = new SchoolScope(&page);
        page.show();
        auto* dialog = new OverlayDialog(&page, 300);
        dialog->open();
        std::optional<WriteInFlight> sending;
        sending.emplace(QStringLiteral("the payment"), dialog);
        QSignalSpy finished(dialog, &OverlayDialog::finished);

        school->switchSchool();
        QCOMPARE(finished.size(), 0);
        QCOMPARE(WriteInFlight::pending(), QStringList{QStringLiteral("the payment")});

        sending.reset();
        QCOMPARE(finished.size(), 1);
        QVERIFY(WriteInFlight::pending().isEmpty());
    }
};

QTEST_MAIN(SchoolScopeTest)
#include "tst_SchoolScope.moc"
