#include "TimetableFixture.h"
#include "core/navigation/Navigation.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/timetable/TimetableDayModel.h"
#include "features/academics/presentation/timetable/TimetablePage.h"
#include "support/AnswersTaken.h"
#include "support/EventTurns.h"
#include "support/LaterRequest.h"
#include "support/SessionFixture.h"
#include "support/TextFit.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/DirectoryRowDelegate.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/OverlayDialog.h"
#include "ui/widgets/SnackBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <nlohmann/json.hpp>

Q_DECLARE_METATYPE(TimetablePage::ViewMode)

class TestTimetablePage : public QObject {
    Q_OBJECT

private slots:
    void startUpChoosesFirstCurrentYearClassSectionAndTeacher() {
        TimetableFixture f;
        auto page = f.open();
        QCOMPARE(page->yearBox()->currentText(), QStringLiteral("2026-27"));
        QCOMPARE(page->classBox()->currentText(), QStringLiteral("Grade 9"));
        QCOMPARE(page->sectionBox()->currentText(), QStringLiteral("Section A"));
        QCOMPARE(page->termBox()->currentText(), QStringLiteral("All Terms"));
        QCOMPARE(page->termBox()->count(), 3);
        QVERIFY(page->selectedTeacher());
        QVERIFY(!page->progressBar()->isVisible());
        QVERIFY(page->listState()->failureReason().isEmpty());
        QVERIFY(page->refreshButton()->isVisible());
        QCOMPARE(f.entryReads(), 1);
    }

    void filtersFollowTheMode_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QStringList>("terms");
        QTest::addColumn<Query>("query");
        const Query year{{"academic_year", "y2"}};
        QTest::newRow("section") << Mode::Section << QStringList{} << (year + Query{{"section", "s9a"}});
        QTest::newRow("teacher: the first teacher")
            << Mode::Teacher << QStringList{} << (year + Query{{"teacher", "7"}});
        QTest::newRow("room: year only") << Mode::Room << QStringList{} << year;
        QTest::newRow("room with a term")
            << Mode::Room << QStringList{"Spring"} << (year + Query{{"term", "t2"}});
        QTest::newRow("All Terms drops the term")
            << Mode::Section << QStringList{"Spring", "All Terms"} << (year + Query{{"section", "s9a"}});
    }
    void filtersFollowTheMode() {
        QFETCH(Mode, mode);
        QFETCH(QStringList, terms);
        QFETCH(Query, query);
        TimetableFixture f;
        auto page = f.open();
        if (mode != Mode::Section)
            fetchAfter(*page, [&] { page->modeButton(mode)->click(); });
        for (const QString& term : terms)
            fetchAfter(*page, [&] { page->termBox()->setCurrentIndex(page->termBox()->findText(term)); });
        QCOMPARE(f.lastEntryQuery(), query);
    }

    void theSelectedModeChipAndDayChipsSendNothing() {
        TimetableFixture f;
        auto page = f.open();
        page->modeButton(Mode::Section)->click();
        QCOMPARE(page->dayModel()->rowCount(), 3);
        page->dayButton(QStringLiteral("Tuesday"))->click();
        QCOMPARE(page->selectedDay(), QStringLiteral("Tuesday"));
        QCOMPARE(column(*page, directoryrow::TitleRole), QStringList{"Urdu"});
        // Days 0 and 7 belong to no chip.
        int shown = 0;
        for (const char* day : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}) {
            page->dayButton(QString::fromLatin1(day))->click();
            shown += page->dayModel()->rowCount();
        }
        QCOMPARE(shown, 4);
        QCOMPARE(page->shownState(), page->emptyState());
        QCOMPARE(page->emptyState()->title(),
                 QStringLiteral("No classes scheduled for Saturday on live server"));
        QVERIFY(SentBeforeALaterRequest(f.backend, f.client).arrived());
        QCOMPARE(f.entryReads(), 1);
    }

    void rowsShowBadgeTimeTeacherAndRoom() {
        TimetableFixture f;
        auto page = f.open();
        QCOMPARE(page->shownState(), page->list());
        QCOMPARE(column(*page, directoryrow::AvatarTextRole), (QStringList{"P3", "P10", "P3"}));
        QCOMPARE(column(*page, directoryrow::TitleRole), (QStringList{"Mathematics", "Physics", "Art"}));
        QCOMPARE(column(*page, directoryrow::TitleBadgeRole),
                 (QStringList{"08:00 - 08:45", "P10 Lab", "Break"}));
        // An empty teacher name, then a missing one (the record's own default); no made-up room.
        QCOMPARE(column(*page, directoryrow::SubtitleRole),
                 (QStringList{"Sara Khan • Location: R-12", "Faculty Unassigned", "Unassigned"}));
    }

    // Six reads land while the page loads; the day's list is laid out again only when its rows
    // change, once here, not at every read's step.
    void aLoadLaysTheDayOutOnce() {
        TimetableFixture f;
        auto page = std::make_unique<TimetablePage>();
        page->resize(1200, 800);
        QSignalSpy resets(page->dayModel(), &QAbstractItemModel::modelReset);
        QSignalSpy loaded(page.get(), &TimetablePage::loadFinished);
        page->show();
        QVERIFY(loaded.wait(kLoadedMachineWaitMs));
        QTRY_COMPARE(page->dayModel()->rowCount(), 3);
        QVERIFY(postedEventsDelivered());
        QCOMPARE(resets.count(), 1);
    }

    void aClassWithoutSectionsListsNothingInSectionMode() {
        TimetableFixture f;
        auto page = f.open();
        page->classBox()->setCurrentIndex(page->classBox()->findText("Grade 10"));
        QVERIFY(!page->selectedSection());
        QCOMPARE(page->sectionBox()->count(), 0);
        QVERIFY(!page->sectionBox()->isEnabled());
        // Nobody reads a timetable for no section: the card says why it lists nothing, and no empty
        // day is claimed.
        QCOMPARE(page->shownState(), page->listState()->idlePage());
        QCOMPARE(page->idleText()->text(), QStringLiteral("Grade 10 has no sections yet."));
        QVERIFY(SentBeforeALaterRequest(f.backend, f.client).arrived());
        QCOMPARE(f.entryReads(), 1);

        // Back to a class with sections: its first section is read.
        fetchAfter(*page, [&] { page->classBox()->setCurrentIndex(page->classBox()->findText("Grade 9")); });
        QCOMPARE(f.lastEntryQuery(), (Query{{"academic_year", "y2"}, {"section", "s9a"}}));
        fetchAfter(*page, [&] { page->sectionBox()->setCurrentIndex(1); });
        QCOMPARE(f.lastEntryQuery(), (Query{{"academic_year", "y2"}, {"section", "s9b"}}));
    }

    void teacherModeOffersTheTeacherChoice() {
        TimetableFixture f;
        auto page = f.open();
        QVERIFY(!page->teacherBox()->isVisible());
        fetchAfter(*page, [&] { page->modeButton(Mode::Teacher)->click(); });
        QVERIFY(page->teacherBox()->isVisible());
        QCOMPARE(page->teacherBox()->currentText(), QStringLiteral("Sara Khan"));
        fetchAfter(*page, [&] { page->teacherBox()->setCurrentIndex(1); });
        QCOMPARE(f.lastEntryQuery(), (Query{{"academic_year", "y2"}, {"teacher", "8"}}));
    }

    // The toolbar wraps onto a second row instead of scrolling sideways: from the smallest window
    // up, each of its controls lies inside the page and no text is cut, a long session included.
    void theToolbarFitsThePage_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("smallest window") << 1024 - 252; // less the school sidebar
        QTest::newRow("1280 wide window") << 1280 - 252;
    }
    void theToolbarFitsThePage() {
        QFETCH(int, width);
        TimetableFixture f;
        f.backend.on(
            "GET", kYears,
            FakeResponse::json(200, body(Json::array({{{"id", "y1"},
                                                       {"name", "2026-2027 Academic Session & Summer School"},
                                                       {"is_current", true}}}))));
        auto page = f.open();
        fetchAfter(*page, [&] { page->modeButton(Mode::Teacher)->click(); });
        page->resize(width, 700);
        QTRY_COMPARE(page->width(), width);
        QVERIFY(postedEventsDelivered()); // the posted layout
        const QList<QWidget*> toolbar{page->modeButton(Mode::Section),
                                      page->modeButton(Mode::Room),
                                      page->periodsButton(),
                                      page->scheduleButton(),
                                      page->yearBox(),
                                      page->termBox(),
                                      page->teacherBox(),
                                      page->refreshButton()};
        for (QWidget* part : toolbar) {
            QVERIFY(part->isVisible());
            const QRect shown(part->mapTo(page.get(), QPoint()), part->size());
            QVERIFY2(page->rect().contains(shown), qPrintable(part->objectName()));
        }
        const QStringList cut = cutTexts(*page->periodsButton()->parentWidget());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    void aSupersededEntryReadIsDropped() {
        TimetableFixture f;
        auto page = f.open();
        f.backend.on("GET", kTimetable, [](const RecordedRequest& request) {
            if (request.queryValue("section") == QLatin1String("s9a")) {
                FakeResponse slow =
                    FakeResponse::json(200, body(Json::array({entry("old", 1, "Period 1", "Old")})));
                slow.delay = 300ms;
                return slow;
            }
            return FakeResponse::json(200, body(Json::array({entry("new", 1, "Period 1", "New")})));
        });
        const AnswersTaken taken(f.client);
        const int asked = f.entryReads();
        page->refreshButton()->click();         // section A, answered late
        page->sectionBox()->setCurrentIndex(1); // section B, answered at once
        QTRY_COMPARE(column(*page, directoryrow::TitleRole), QStringList{"New"});
        // Section A's answer is in too.
        QTRY_VERIFY_WITH_TIMEOUT(taken.to(kTimetable) >= f.entryReads() - asked, kLoadedMachineWaitMs);
        QVERIFY(postedEventsDelivered());
        QCOMPARE(column(*page, directoryrow::TitleRole), QStringList{"New"});
    }

    // One failure, one message: the kept rows carry the notice that they are not current, and no
    // snack bar says it again.
    void aFailedEntryReadKeepsTheRowsAndSaysSoOnce() {
        TimetableFixture f;
        auto page = f.open();
        f.backend.on("GET", kTimetable, FakeResponse::json(503, "{}"));
        page->refreshButton()->click();
        QTRY_COMPARE(page->listState()->state(), ListStateView::State::Failed);
        QCOMPARE(page->dayModel()->rowCount(), 3);
        QVERIFY(page->listState()->staleNotice()->isVisible());
        QVERIFY(!page->listState()->failureReason().isEmpty());
        QCOMPARE(SnackBar::current(page.get()), nullptr);
    }

    // Sessions that could not be read are told once, where the timetable would be, named, with
    // Retry; no entries of every session are read in their place, and no snack bar or notice repeats
    // the reason. The lists that were read are offered.
    void failedSessionsAreToldOnce() {
        TimetableFixture f;
        f.backend.on("GET", kYears, FakeResponse::json(500, "{}"));
        auto page = f.open();
        QCOMPARE(page->shownState(), page->listState()->failedPage());
        QCOMPARE(page->listState()->failedPage()->message(), page->listState()->failureReason());
        QVERIFY(page->listState()->failureReason().startsWith(
            QStringLiteral("The academic sessions could not be loaded: ")));
        QCOMPARE(SnackBar::current(page.get()), nullptr);
        QVERIFY(!page->listNotice()->isVisible());
        QVERIFY(!page->progressBar()->isVisible());
        QCOMPARE(f.entryReads(), 0);
        QVERIFY(!page->yearBox()->isVisible());
        QCOMPARE(page->classBox()->currentText(), QStringLiteral("Grade 9"));
        QCOMPARE(page->sectionBox()->currentText(), QStringLiteral("Section A"));
    }

    // The server down: every list fails alike, and the page says so once, where the timetable would
    // be, with one Retry; the notice above the card does not repeat it.
    void anOutageIsToldOnceWithOneRetry() {
        TimetableFixture f;
        f.makeServerUnreachable();
        auto page = f.open();
        QCOMPARE(page->shownState(), page->listState()->failedPage());
        QVERIFY(!page->listNotice()->isVisible());
        int retries = 0;
        for (const QPushButton* button : page->findChildren<QPushButton*>()) {
            if (button->isVisible() && button->text() == QLatin1String("Retry"))
                ++retries;
        }
        QCOMPARE(retries, 1);
        // Nothing outside the card's failure says it again.
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            if (label->isVisible() && !page->listState()->failedPage()->isAncestorOf(label))
                QVERIFY2(!label->text().contains(QLatin1String("could not be loaded")),
                         qPrintable(label->text()));
        }

        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        QSignalSpy loaded(page.get(), &TimetablePage::loadFinished);
        QTest::mouseClick(page->listState()->failedPage()->retryButton(), Qt::LeftButton);
        QVERIFY(loaded.wait(kLoadedMachineWaitMs));
        QCOMPARE(page->shownState(), page->list());
        QVERIFY(!page->listNotice()->isVisible());
    }

    // Only the teachers fail: the section view reads and shows its timetable, the classes are
    // offered, and the notice names the teachers; the teacher view, which needs them, says so where
    // its timetable would be. Retry reads them again.
    void failedTeachersAreNamedAndTheRestKept() {
        TimetableFixture f;
        f.backend.on("GET", kTeachers, FakeResponse::json(500, R"({"detail":"Teachers are unavailable"})"));
        auto page = f.open();
        QCOMPARE(page->shownState(), page->list());
        QCOMPARE(page->dayModel()->rowCount(), 3);
        QCOMPARE(page->classBox()->currentText(), QStringLiteral("Grade 9"));
        QCOMPARE(static_cast<ChoiceBox*>(page->classBox())->shownText(), QStringLiteral("Grade 9"));
        // The class picker follows the classes' read, which did not fail.
        QVERIFY(static_cast<ChoiceBox*>(page->classBox())->readNotice().isEmpty());
        QVERIFY(page->listNotice()->isVisible());
        QVERIFY2(page->listNotice()->text().startsWith(
                     QStringLiteral("Notice: The teachers could not be loaded: ")),
                 qPrintable(page->listNotice()->text()));
        QCOMPARE(page->listNotice()->text().count(QStringLiteral("could not be loaded")), 1);

        page->modeButton(Mode::Teacher)->click();
        QTRY_COMPARE(page->shownState(), page->listState()->failedPage());
        QVERIFY(page->listState()->failureReason().startsWith(
            QStringLiteral("The teachers could not be loaded")));
        QVERIFY(!page->listNotice()->isVisible());
        QCOMPARE(static_cast<ChoiceBox*>(page->teacherBox())->shownText(),
                 QStringLiteral("Could not load teachers"));

        f.answer();
        QSignalSpy loaded(page.get(), &TimetablePage::loadFinished);
        QTest::mouseClick(page->listState()->failedPage()->retryButton(), Qt::LeftButton);
        QVERIFY(loaded.wait(kLoadedMachineWaitMs));
        QCOMPARE(page->shownState(), page->list());
        QCOMPARE(f.lastEntryQuery(), (Query{{"academic_year", "y2"}, {"teacher", "7"}}));
    }

    // Only the classes fail: their pickers say so, with the reason, where the timetable would be the
    // card names them; the teacher view's picker, whose read did not fail, offers its teachers.
    void failedClassesAreToldByTheirPickers() {
        TimetableFixture f;
        f.backend.on("GET", kClasses, FakeResponse::json(500, R"({"detail":"Classes are unavailable"})"));
        auto page = f.open();
        auto* classes = static_cast<ChoiceBox*>(page->classBox());
        auto* sections = static_cast<ChoiceBox*>(page->sectionBox());
        QTRY_COMPARE(classes->shownText(), QStringLiteral("Could not load classes"));
        QTRY_COMPARE(sections->shownText(), QStringLiteral("Could not load sections"));
        QVERIFY(classes->readNotice().startsWith(QStringLiteral("The classes could not be loaded: ")));
        QCOMPARE(page->shownState(), page->listState()->failedPage());
        QCOMPARE(page->listState()->failureReason(), classes->readNotice());

        fetchAfter(*page, [&] { page->modeButton(Mode::Teacher)->click(); });
        auto* teachers = static_cast<ChoiceBox*>(page->teacherBox());
        QCOMPARE(teachers->currentText(), QStringLiteral("Sara Khan"));
        QVERIFY(teachers->readNotice().isEmpty());
        QVERIFY(!teachers->isNotCurrent());
    }

    // Each session has its own "Term 3": the picker offers the chosen session's terms only, and a
    // term chosen under one session is dropped when another is chosen.
    void theTermPickerOffersTheChosenSessionsTerms() {
        TimetableFixture f;
        f.backend.on(
            "GET", kTerms,
            FakeResponse::json(
                200, body(Json::array({{{"id", 31}, {"name", "Term 3"}, {"academic_year", "y1"}},
                                       {{"id", 21}, {"name", "Term 1"}, {"academic_year", "y2"}},
                                       {{"id", 23}, {"name", "Term 3"}, {"academic_year", "y2"}}}))));
        auto page = f.open();
        const auto offered = [&page] {
            QStringList names;
            for (int i = 0; i < page->termBox()->count(); ++i)
                names << page->termBox()->itemText(i);
            return names;
        };
        QCOMPARE(offered(), (QStringList{"All Terms", "Term 1", "Term 3"}));
        fetchAfter(*page, [&] { page->termBox()->setCurrentIndex(2); });
        QVERIFY(f.lastEntryQuery().contains({QStringLiteral("term"), QStringLiteral("23")}));

        fetchAfter(*page, [&] { page->yearBox()->setCurrentIndex(page->yearBox()->findData("y1")); });
        QCOMPARE(offered(), (QStringList{"All Terms", "Term 3"}));
        QCOMPARE(page->termBox()->currentText(), QStringLiteral("All Terms"));
        QCOMPARE(f.lastEntryQuery(), (Query{{"academic_year", "y1"}, {"section", "s9a"}}));
    }

    void theProgressBarShowsWhileLoading() {
        TimetableFixture f;
        FakeResponse slow = FakeResponse::json(200, "[]");
        slow.delay = 200ms;
        f.backend.on("GET", kPeriods, slow);
        auto page = f.open(false);
        QVERIFY(page->isLoading());
        QVERIFY(page->progressBar()->isVisible());
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(!page->progressBar()->isVisible());
    }

    // While a school's timetable is read the page says so, at the first load and after a switch,
    // never that the day has no classes; the new school's classes and sections then fill the pickers.
    void aSchoolSwitchShowsTheReadThenTheNewSchoolsChoices() {
        TimetableFixture f;
        auto page = f.open();
        Json sections = Json::array({{{"id", 51}, {"name", "Rose"}}, {{"id", 52}, {"name", "Lily"}}});
        FakeResponse classes = FakeResponse::json(
            200, body(Json::array({{{"id", 5}, {"name", "Grade 5"}, {"sections", sections}}})));
        classes.delay = 300ms;
        f.backend.on("GET", kClasses, classes);
        FakeResponse teachers = FakeResponse::json(200, "[]");
        teachers.delay = 600ms;
        f.backend.on("GET", kTeachers, teachers);
        f.backend.on("GET", QStringLiteral("/api/v1/staff/"), FakeResponse::json(200, "[]"));
        QSignalSpy loaded(page.get(), &TimetablePage::loadFinished);
        const SwitchTenantRequested toOther{
            TenantModel(QStringLiteral("t-77"), QStringLiteral("Cedar School"), QStringLiteral("CS"))};
        awaitTask(f.bloc().handle(toOther));

        QVERIFY(page->isLoading());
        QCOMPARE(page->shownState(), page->loadingState());
        QVERIFY(page->emptyState()->isHidden());
        QVERIFY(loaded.wait(kLoadedMachineWaitMs));
        QCOMPARE(page->classBox()->currentText(), QStringLiteral("Grade 5"));
        QVERIFY(page->classBox()->isEnabled());
        QCOMPARE(page->sectionBox()->count(), 2);
        QCOMPARE(page->sectionBox()->currentText(), QStringLiteral("Section Rose"));
        QVERIFY(f.lastEntryQuery().contains({QStringLiteral("section"), QStringLiteral("51")}));
        QCOMPARE(page->shownState(), page->list());
    }

    // Without the repository every list fails as this computer's failure: the card says so where
    // the timetable would be, and no day reads as free nor the school as without classes.
    void withoutTheRepositoryEveryReadFails() {
        TimetableFixture f(QStringLiteral("school_admin"), false);
        auto page = f.open();
        QTRY_COMPARE(page->shownState(), page->listState()->failedPage());
        QCOMPARE(page->listState()->failureReason(),
                 QStringLiteral("The academic sessions could not be loaded: The academic records service is "
                                "not available on this computer."));
        QVERIFY(f.backend.requests().isEmpty());
        QVERIFY(!page->yearBox()->isVisible());
        QVERIFY(!page->termBox()->isVisible());
        QTRY_COMPARE(static_cast<ChoiceBox*>(page->classBox())->shownText(),
                     QStringLiteral("Could not load classes"));
    }

    // A timetable that could not be read never reads as a free day: the card says why and offers
    // Retry; once read, a failed reload keeps the entries, marked as not current, on every day.
    void failedReadsNeverShowAFreeDay_data() {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("500") << false;
        QTest::newRow("server stopped") << true;
    }
    void failedReadsNeverShowAFreeDay() {
        QFETCH(bool, stopped);
        TimetableFixture f;
        const auto fail = [&] {
            if (stopped)
                f.makeServerUnreachable();
            for (const QString& path : {kYears, kTerms, kClasses, kPeriods, kTeachers, kTimetable,
                                        QStringLiteral("/api/v1/staff/")})
                f.backend.on("GET", path, FakeResponse::json(500, R"({"detail":"Internal server error"})"));
        };
        fail();
        auto page = f.open(false);
        page->resize(1024, 680);
        QTRY_COMPARE_WITH_TIMEOUT(page->shownState(), page->listState()->failedPage(), kLoadedMachineWaitMs);
        QVERIFY(page->listState()->failedPage()->isVisible());
        QVERIFY(!page->listState()->failedPage()->message().isEmpty());
        QVERIFY(page->emptyState()->isHidden() || !page->emptyState()->isVisible());
        // Empty pickers would read as a school without classes.
        // The boxes ask for room for their reasons; the page lays them out again when it next can.
        QTRY_COMPARE(static_cast<ChoiceBox*>(page->classBox())->shownText(),
                     QStringLiteral("Could not load classes"));
        QTRY_COMPARE(static_cast<ChoiceBox*>(page->sectionBox())->shownText(),
                     QStringLiteral("Could not load sections"));

        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        f.answer();
        QSignalSpy loaded(page.get(), &TimetablePage::loadFinished);
        QTest::mouseClick(page->listState()->failedPage()->retryButton(), Qt::LeftButton);
        QVERIFY(loaded.wait(kLoadedMachineWaitMs));
        QCOMPARE(page->shownState(), page->list());
        QCOMPARE(page->dayModel()->rowCount(), 3);

        fail();
        fetchAfter(*page, [&] { page->fetchLiveEntries(); });
        QCOMPARE(page->shownState(), page->list());
        QVERIFY(page->listState()->staleNotice()->isVisible());
        QCOMPARE(page->dayModel()->rowCount(), 3);
        // Wednesday holds nothing in the entries last read: that is not known to be free now, so
        // whatever the day shows stays under the notice.
        QTest::mouseClick(page->dayButton(QStringLiteral("Wednesday")), Qt::LeftButton);
        QCOMPARE(page->selectedDay(), QStringLiteral("Wednesday"));
        QVERIFY(page->listState()->staleNotice()->isVisible());
        QCOMPARE(page->listState()->knownCount(), std::nullopt);
    }

    void periodsLeadsToThePeriodsTab() {
        TimetableFixture f;
        QString location;
        Navigation::setHandler([&location](const QString& to) { location = to; });
        auto page = f.open();
        page->periodsButton()->click();
        Navigation::setHandler({});
        QCOMPARE(location, QStringLiteral("/classes?tab=periods"));
    }

    void removal_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("deletes");
        QTest::addColumn<int>("reads");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancel sends nothing") << false << 204 << 0 << 1 << "";
        QTest::newRow("remove, then a fresh read")
            << true << 204 << 1 << 2 << "Timetable slot removed successfully";
        QTest::newRow("refused") << true << 400 << 1 << 1 << "Failed to remove slot: ";
        QTest::newRow("another 2xx is not a removal")
            << true << 202 << 1 << 1 << "Failed to remove slot: the server did not confirm the removal.";
    }
    void removal() {
        QFETCH(bool, confirm);
        QFETCH(int, status);
        QFETCH(int, deletes);
        QFETCH(int, reads);
        QFETCH(QString, message);
        TimetableFixture f;
        const QString slot = kTimetable + QStringLiteral("e2/");
        f.backend.on("DELETE", slot,
                     FakeResponse::json(status, status == 400 ? "{\"detail\":\"Locked\"}" : ""));
        auto page = f.open();
        QListView* list = page->list();
        const QRect row = list->visualRect(page->dayModel()->index(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          page->rowDelegate()->buttonRect(row, 0).center());
        ConfirmationDialog* question = ConfirmationDialog::current(page.get());
        QVERIFY(question);
        QCOMPARE(question->title(), QStringLiteral("Remove Scheduled Slot"));
        QCOMPARE(question->text(), QStringLiteral("Are you sure you want to remove this timetable slot?"));
        QCOMPARE(question->noButton()->text(), QStringLiteral("Cancel"));
        QCOMPARE(question->yesButton()->text(), QStringLiteral("Remove"));
        QTest::mouseClick(confirm ? question->yesButton() : question->noButton(), Qt::LeftButton);
        if (deletes > 0)
            QTRY_VERIFY(snackText(page.get()).startsWith(message));
        QTRY_COMPARE(f.entryReads(), reads);
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("DELETE", slot), deletes);
        QCOMPARE(f.entryReads(), reads);
        if (status != 204 || !confirm)
            QCOMPARE(page->dayModel()->rowCount(), 3);
    }

    void writeButtonsFollowTheRole_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("superuser");
        QTest::addColumn<bool>("writes");
        QTest::newRow("teacher") << "teacher" << false << false;
        QTest::newRow("student") << "student" << false << false;
        QTest::newRow("accountant") << "accountant" << false << false;
        QTest::newRow("school admin") << "school_admin" << false << true;
        QTest::newRow("admin") << "Admin" << false << true;
        QTest::newRow("principal in capitals") << "PRINCIPAL" << false << true;
        QTest::newRow("branch admin") << "branch_admin" << false << true;
        QTest::newRow("superuser teacher") << "teacher" << true << true;
    }
    void writeButtonsFollowTheRole() {
        QFETCH(QString, role);
        QFETCH(bool, superuser);
        QFETCH(bool, writes);
        SessionFixture f(sessionFor(role, superuser));
        TimetablePage page;
        QCOMPARE(page.canSchedule(), writes);
        QCOMPARE(page.scheduleButton()->isVisibleTo(&page), writes);
        // The empty state shows only after a read; its button is set for the role all the same.
        QCOMPARE(!page.emptyState()->actionButton()->isHidden(), writes);
    }
};

QTEST_MAIN(TestTimetablePage)
#include "tst_TimetablePage.moc"
