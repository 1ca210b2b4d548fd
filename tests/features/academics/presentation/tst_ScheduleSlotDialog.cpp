/*
 * Drives the slot dialog through its widgets against a fake backend, then checks the pickers, the
 * posted JSON, the snack bar and the request counts. Most tests open the timetable page and reach
 * the dialog through openDialog, so it starts from the page's current choices; one builds the
 * dialog directly on a teachers' read that it steers by hand. A fake answer must be set before the
 * action that asks for it. Claims that nothing was sent or changed are checked only after a later
 * request or the posted events have gone through, since an immediate check could pass too early.
 */
#include "TimetableFixture.h"
#include "core/network/ReadFailure.h"
#include "features/academics/presentation/timetable/ScheduleSlotDialog.h"
#include "features/academics/services/TimetableReads.h"
#include "support/AnswersTaken.h"
#include "support/EventTurns.h"
#include "support/JsonCompare.h"
#include "support/LaterRequest.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/OverlayDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {
// Opens the dialog from the page's "Schedule Class" button once the class subjects have answered.
ScheduleSlotDialog* openDialog(TimetablePage& page) {
    page.scheduleButton()->click();
    ScheduleSlotDialog* dialog = nullptr;
    // The click only starts a read, so the event loop has to run before a dialog can exist. The
    // cast gives null both for no dialog and for another kind of overlay, and either keeps the
    // wait going.
    const bool opened = QTest::qWaitFor([&] {
        dialog = qobject_cast<ScheduleSlotDialog*>(OverlayDialog::openDialog(&page));
        return dialog != nullptr;
    });
    // Null means the wait ran out. Callers check it with QVERIFY themselves, because that macro
    // returns without a value and cannot be used in a function that returns a pointer.
    return opened ? dialog : nullptr;
}

// Needs at least one recorded POST, as last() must not be called on an empty list; the caller
// first waits for the count to reach 1.
nlohmann::json sentBody(const TimetableFixture& f) {
    return nlohmann::json::parse(f.backend.requestsTo("POST", kTimetable).last().body.toStdString());
}

// The server's answer to a successful POST. Its day and subject are fixed and need not match what
// a test chose, since the body test compares only the request.
QByteArray createdEntry() {
    return body({{"id", "e9"}, {"day_of_week", 6}, {"subject_name", "Mathematics"}});
}
} // namespace

class TestScheduleSlotDialog : public QObject {
    Q_OBJECT

private slots:
    void opensWithThePageChoicesAfterTheClassSubjects() {
        TimetableFixture f;
        f.backend.on("GET", kClassSubjects,
                     FakeResponse::json(200, body(Json::array({classSubject("cs1", "Mathematics", "MTH")}))));
        auto page = f.open();
        // The hold is placed after the page has loaded, so it catches the read that the button
        // starts and keeps its answer back until release.
        const int held =
            f.backend.hold([](const RecordedRequest& request) { return request.path == kClassSubjects; });
        page->scheduleButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(f.backend.waitingAt(held), 1, kLoadedMachineWaitMs);
        QVERIFY(postedEventsDelivered());
        QVERIFY(!OverlayDialog::openDialog(page.get())); // still waiting for the class subjects
        f.backend.release(held);
        ScheduleSlotDialog* dialog = nullptr;
        // The macro evaluates its expression again on each try, so the assignment sits inside it
        // and leaves the found dialog in the pointer. The second pair of parentheses marks the
        // assignment as intended.
        QTRY_VERIFY((dialog = qobject_cast<ScheduleSlotDialog*>(OverlayDialog::openDialog(page.get()))));
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Schedule Class Slot"));
        QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("Schedule Slot"));
        QCOMPARE(f.backend.requestsTo("GET", kClassSubjects).last().queryValue("academic_class"),
                 QStringLiteral("c9"));
        QCOMPARE(dialog->yearBox()->currentText(), QStringLiteral("2026-27"));
        QCOMPARE(dialog->dayBox()->count(), 6);
        QCOMPARE(dialog->dayBox()->currentText(), QStringLiteral("Monday"));
        QCOMPARE(dialog->classBox()->currentText(), QStringLiteral("Grade 9"));
        QCOMPARE(dialog->sectionBox()->currentText(), QStringLiteral("A"));
        QCOMPARE(dialog->subjectBox()->currentText(), QStringLiteral("Mathematics (MTH)"));
        QCOMPARE(dialog->periodBox()->currentText(), QStringLiteral("Period 1 (08:00 - 08:45)"));
        // The room is filled in from the chosen section; Section B, which has none, starts blank
        // in the body test below.
        QCOMPARE(dialog->roomField()->text(), QStringLiteral("Lab 2"));
        QCOMPARE(dialog->teacherBox()->itemText(0), ScheduleSlotDialog::unassignedText());
        QCOMPARE(dialog->teacherBox()->currentIndex(), 0);
    }

    void teacherViewStartsOnItsTeacher() {
        TimetableFixture f;
        auto page = f.open();
        fetchAfter(*page, [&] { page->modeButton(Mode::Teacher)->click(); });
        // The page's picker has no unassigned row, so index 1 is the second teacher, Omar Ali. In
        // the dialog the same teacher sits one row lower, at index 2.
        fetchAfter(*page, [&] { page->teacherBox()->setCurrentIndex(1); });
        ScheduleSlotDialog* dialog = openDialog(*page);
        QVERIFY(dialog);
        QCOMPARE(dialog->teacherBox()->currentText(), QStringLiteral("Omar Ali"));
    }

    void theBodyHoldsWhatWasChosen_data() {
        QTest::addColumn<QString>("pageTerm");
        QTest::addColumn<QString>("pageSection");
        QTest::addColumn<QString>("room");
        QTest::addColumn<int>("teacher");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QByteArray>("expected");
        // Builds the expected body from the five keys every slot sends, plus the optional ones in
        // extra. An optional value that was not chosen must be missing from the body altogether:
        // with an empty extra, a null or empty "term" would fail the comparison.
        const auto slot = [](Json extra, const char* section, int day) {
            Json sent = {{"academic_year", "y2"}};
            sent.update(extra);
            sent["section"] = section;
            sent["class_subject"] = "cs1";
            sent["day_of_week"] = day;
            sent["period"] = "p1";
            return body(sent);
        };
        // Three spaces are not an empty string, so the test types them over the prefilled "Lab 2";
        // the dialog must treat them as no room and send no "room" key.
        QTest::newRow("no term, blank room, no teacher")
            << "All Terms"
            << "Section A"
            << "   " << 0 << "Monday" << slot(Json::object(), "s9a", 1);
        // An empty room column leaves the field alone, so the prefilled "Lab 2" is sent. Teacher
        // index 1 is the first real teacher, id 7, and Saturday becomes day 6.
        QTest::newRow("term, room, teacher, Saturday")
            << "Spring"
            << "Section A"
            << "" << 1 << "Saturday" << slot({{"term", "t2"}, {"teacher", "7"}, {"room", "Lab 2"}}, "s9a", 6);
        QTest::newRow("a section without a room starts blank")
            << "All Terms"
            << "Section B"
            << "" << 0 << "Friday" << slot(Json::object(), "s9b", 5);
    }
    void theBodyHoldsWhatWasChosen() {
        QFETCH(QString, pageTerm);
        QFETCH(QString, pageSection);
        QFETCH(QString, room);
        QFETCH(int, teacher);
        QFETCH(QString, day);
        QFETCH(QByteArray, expected);
        TimetableFixture f;
        f.backend.on("POST", kTimetable, FakeResponse::json(201, createdEntry()));
        auto page = f.open();
        // Setting a combo box to the index it already has signals no change, so no read would
        // follow and fetchAfter would have nothing to wait for. Only a differing term or section
        // is set.
        if (pageTerm != page->termBox()->currentText())
            fetchAfter(*page, [&] { page->termBox()->setCurrentIndex(page->termBox()->findText(pageTerm)); });
        if (pageSection != page->sectionBox()->currentText())
            fetchAfter(*page, [&] {
                page->sectionBox()->setCurrentIndex(page->sectionBox()->findText(pageSection));
            });
        ScheduleSlotDialog* dialog = openDialog(*page);
        QVERIFY(dialog);
        if (!room.isEmpty())
            dialog->roomField()->setText(room);
        dialog->teacherBox()->setCurrentIndex(teacher);
        dialog->dayBox()->setCurrentIndex(dialog->dayBox()->findText(day));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(f.backend.count("POST", kTimetable), 1);
        // Both sides are compared as parsed JSON, so the order of the keys does not matter.
        QCOMPARE(sentBody(f), nlohmann::json::parse(expected.toStdString()));
    }

    void outcomes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("message");
        QTest::newRow("201 with the entry")
            << 201 << createdEntry() << true << "Timetable slot scheduled successfully!";
        QTest::newRow("200 with the entry")
            << 200 << createdEntry() << true << "Timetable slot scheduled successfully!";
        // The message column holds only the start of the expected text, because the reason follows
        // it.
        QTest::newRow("refused") << 400 << QByteArray("{\"detail\":\"Period already taken\"}") << false
                                 << "Failed to schedule: ";
    }
    void outcomes() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, closes);
        QFETCH(QString, message);
        TimetableFixture f;
        FakeResponse reply = FakeResponse::json(status, answer);
        // The delay keeps the request under way while the busy state is checked and the button is
        // clicked a second time.
        reply.delay = 100ms;
        f.backend.on("POST", kTimetable, reply);
        auto page = f.open();
        // A successful submit may delete the dialog, and QPointer then turns null where a plain
        // pointer would dangle.
        QPointer<ScheduleSlotDialog> dialog = openDialog(*page);
        QVERIFY(dialog);
        // Differs from the prefilled "Lab 2", so finding it again after a refusal shows that the
        // form kept the user's input.
        dialog->roomField()->setText(QStringLiteral("Hall 4"));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QVERIFY(dialog->isSubmitting());
        QVERIFY(!dialog->confirmButton()->isEnabled());
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton); // busy: no second request
        QTRY_VERIFY(snackText(page.get()).startsWith(message));
        QCOMPARE(f.backend.count("POST", kTimetable), 1);
        if (closes) {
            QTRY_VERIFY(!dialog || dialog->isFinished());
            // The first read came from opening the page; the second is the reload after the slot
            // was scheduled.
            QTRY_COMPARE(f.entryReads(), 2);
            return;
        }
        QVERIFY(dialog && !dialog->isFinished());
        QCOMPARE(dialog->roomField()->text(), QStringLiteral("Hall 4"));
        QCOMPARE(dialog->subjectBox()->currentText(), QStringLiteral("Mathematics (MTH)"));
        QVERIFY(dialog->confirmButton()->isEnabled());
        // A reload caused by the refusal would have gone out before this later request, so the
        // count checked next is final.
        QVERIFY(SentBeforeALaterRequest(f.backend, f.client).arrived());
        QCOMPARE(f.entryReads(), 1);
    }

    void aMissingChoiceIsNamedAndNothingIsSent() {
        TimetableFixture f;
        auto page = f.open();
        ScheduleSlotDialog* dialog = openDialog(*page);
        QVERIFY(dialog);
        // The spy must exist before the class changes, or an early signal would be missed.
        QSignalSpy shown(dialog, &ScheduleSlotDialog::classSubjectsShown);
        dialog->classBox()->setCurrentIndex(dialog->classBox()->findText("Grade 10"));
        QVERIFY(shown.wait(kLoadedMachineWaitMs));
        // Grade 10 has no sections, which leaves the section as the missing choice although a
        // subject is filled in.
        QCOMPARE(dialog->sectionBox()->count(), 0);
        QCOMPARE(dialog->subjectBox()->currentText(), QStringLiteral("Chemistry (CHM)"));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QCOMPARE(snackText(page.get()),
                 QStringLiteral("Please select Academic Year, Section, Subject, and Period"));
        QVERIFY(!dialog->isFinished());
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("POST", kTimetable), 0);
    }

    // A failed read of the class's subjects is told once, by the subject picker itself (its reason
    // in the tooltip), and a good read of another class's subjects clears it.
    void aFailedSubjectReadIsToldByThePicker() {
        TimetableFixture f;
        // The answer depends on the class asked for: c9 (Grade 9), with which the dialog opens,
        // fails, and any other class gets Chemistry.
        f.backend.on("GET", kClassSubjects, [](const RecordedRequest& request) {
            if (request.queryValue("academic_class") == QLatin1String("c9"))
                return FakeResponse::json(500, R"({"detail": "Class subjects are unavailable"})");
            return FakeResponse::json(200, body(Json::array({classSubject("cs2", "Chemistry", "CHM")})));
        });
        auto page = f.open();
        ScheduleSlotDialog* dialog = openDialog(*page);
        QVERIFY(dialog);
        auto* subjects = qobject_cast<ChoiceBox*>(dialog->subjectBox());
        QVERIFY(subjects);
        QCOMPARE(dialog->subjectsRead()->phase(), ReadStatus::Phase::Failed);
        // The list is really empty; the failure text comes from shownText and is not an item that
        // could be chosen.
        QCOMPARE(subjects->count(), 0);
        QCOMPARE(subjects->shownText(), QStringLiteral("Could not load subjects"));
        QVERIFY(!subjects->readNotice().isEmpty());
        QCOMPARE(snackText(page.get()), QString());

        QSignalSpy shown(dialog, &ScheduleSlotDialog::classSubjectsShown);
        dialog->classBox()->setCurrentIndex(dialog->classBox()->findText("Grade 10"));
        QVERIFY(shown.wait(kLoadedMachineWaitMs));
        QCOMPARE(subjects->currentText(), QStringLiteral("Chemistry (CHM)"));
        QVERIFY(subjects->readNotice().isEmpty());
    }

    // The teacher picker follows the teachers' read: while it is on its way and after it failed
    // before any good answer the box says so (a slot then goes unassigned); a late answer fills it,
    // and a failure after that keeps its teachers marked as not current.
    void theTeacherPickerFollowsAFailedAndALateRead() {
        TimetableFixture f;
        QWidget window;
        window.resize(900, 760);
        window.show();
        ScheduleSlotDialog::TeachersRead teachers;
        // Begun before the dialog is built, so the dialog opens on a read still under way. Each
        // begin gives a ticket, which the matching fail or succeed hands back.
        qint64 ticket = teachers.begin();
        TimetableReads reads(&sl<AcademicsRepository>());
        auto* dialog = new ScheduleSlotDialog(&window, sl<AcademicsRepository>(), reads,
                                              ScheduleSlotChoices{}, &teachers);
        dialog->open();
        auto* box = qobject_cast<ChoiceBox*>(dialog->teacherBox());
        QVERIFY(box);
        QCOMPARE(box->count(), 0);
        QCOMPARE(box->shownText(), QStringLiteral("Loading teachers\u2026"));

        teachers.fail(ticket,
                      ReadFailure{ReadFailureKind::ErrorAnswer, QStringLiteral("Teachers are unavailable")});
        QCOMPARE(box->count(), 0);
        QCOMPARE(box->shownText(), QStringLiteral("Could not load teachers"));
        QCOMPARE(box->readNotice(), QStringLiteral("Teachers are unavailable"));
        QVERIFY(!dialog->choices().teacher);

        ticket = teachers.begin();
        teachers.succeed(ticket, {TeacherEntry{QStringLiteral("7"), QStringLiteral("Sara Khan"), {}},
                                  TeacherEntry{QStringLiteral("8"), QStringLiteral("Omar Ali"), {}}});
        // Two teachers plus the unassigned row make three, so Omar Ali, id 8, is at index 2.
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->itemText(0), ScheduleSlotDialog::unassignedText());
        QCOMPARE(box->itemText(2), QStringLiteral("Omar Ali"));
        QVERIFY(box->readNotice().isEmpty());
        box->setCurrentIndex(2);
        QCOMPARE(dialog->choices().teacher->id, QStringLiteral("8"));

        ticket = teachers.begin();
        teachers.fail(ticket, ReadFailure{ReadFailureKind::NotReached,
                                          QStringLiteral("The server could not be reached.")});
        // Unlike the first failure, this one follows a good answer, so the rows and the chosen
        // teacher both stay.
        QCOMPARE(box->count(), 3);
        QVERIFY(box->isNotCurrent());
        QCOMPARE(dialog->choices().teacher->id, QStringLiteral("8"));
        dialog->close();
    }

    void aSupersededClassSubjectAnswerIsDropped() {
        TimetableFixture f;
        auto page = f.open();
        ScheduleSlotDialog* dialog = openDialog(*page);
        QVERIFY(dialog);
        // Set only after the dialog has opened, so its first read is already answered and the two
        // handlers below serve just the class changes.
        f.backend.on("GET", kClassSubjects, [](const RecordedRequest& request) {
            if (request.queryValue("academic_class") == QLatin1String("c10")) {
                FakeResponse slow =
                    FakeResponse::json(200, body(Json::array({classSubject("cs2", "Chemistry", "CHM")})));
                slow.delay = 300ms;
                return slow;
            }
            return FakeResponse::json(200, body(Json::array({classSubject("cs1", "Mathematics", "MTH")})));
        });
        const AnswersTaken taken(f.client);
        // Opening the dialog made one request, so asked is 1. The two class changes bring the
        // count to 3, and 3 - 1 = 2 answers must be taken before the final checks.
        const int asked = f.backend.count("GET", kClassSubjects);
        dialog->classBox()->setCurrentIndex(1); // Grade 10, answered late
        // The old class's subjects go as soon as the class changes, so none of them can be chosen
        // for the new class.
        QCOMPARE(dialog->subjectBox()->count(), 0);
        dialog->classBox()->setCurrentIndex(0); // Grade 9, answered at once
        QTRY_COMPARE(dialog->subjectBox()->currentText(), QStringLiteral("Mathematics (MTH)"));
        QTRY_COMPARE(f.backend.count("GET", kClassSubjects), 3);
        // Grade 10's answer is in too.
        QTRY_VERIFY_WITH_TIMEOUT(taken.to(kClassSubjects) >= f.backend.count("GET", kClassSubjects) - asked,
                                 kLoadedMachineWaitMs);
        // Taking the answer is not enough: events it posted must also run, or the late Chemistry
        // list could still arrive after the checks.
        QVERIFY(postedEventsDelivered());
        QCOMPARE(dialog->subjectBox()->count(), 1);
        QCOMPARE(dialog->subjectBox()->currentText(), QStringLiteral("Mathematics (MTH)"));
        QCOMPARE(dialog->choices().classSubject->id, QStringLiteral("cs1"));
    }
};

// Supplies main with an application object and runs the private slots. The moc output is included
// after it because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestScheduleSlotDialog)
#include "tst_ScheduleSlotDialog.moc"
