/*
 * Runs the timetable page on a small, fixed set of academic data. The fixture signs in a role,
 * registers the repository unless told not to, and stubs every read; open() shows the page and
 * normally waits for its first load. Tests then trigger further entry reads through fetchAfter(),
 * look at the day model with column(), and check the queries the backend recorded. Stubs must be
 * replaced before the read they are meant for.
 */
#pragma once

#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/timetable/TimetableDayModel.h"
#include "features/academics/presentation/timetable/TimetablePage.h"
#include "support/BackendPaths.h"
#include "support/SessionFixture.h"
#include "ui/widgets/SnackBar.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <nlohmann/json.hpp>

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using Mode = TimetablePage::ViewMode;
using Query = QList<QPair<QString, QString>>;

namespace timetabletest {
inline const QString& kYears = backend_path::kAcademicsAcademicYears;
inline const QString& kTerms = backend_path::kAcademicsTerms;
inline const QString& kClasses = backend_path::kAcademicsClasses;
inline const QString& kPeriods = backend_path::kAcademicsPeriods;
using backend_path::kTeachers;
inline const QString& kTimetable = backend_path::kAcademicsTimetable;
inline const QString& kClassSubjects = backend_path::kAcademicsClassSubjects;

inline Json classSubject(const char* id, const char* name, const char* code) {
    return {{"id", id}, {"subject_name", name}, {"subject_code", code}};
}

inline QByteArray body(const Json& json) {
    return QByteArray::fromStdString(json.dump());
}

// Sets only these four fields. Times, teacher and room stay absent, which differs from being
// present but empty as in e2.
inline Json entry(const char* id, int day, const char* period, const char* subject) {
    return {{"id", id}, {"day_of_week", day}, {"period_name", period}, {"subject_name", subject}};
}

// Monday: three rows (two period numbers, one without digits); Tuesday: one; two rows under no day.
inline Json entries() {
    Json maths = entry("e1", 1, "Period 3", "Mathematics");
    maths["start_time"] = "08:00";
    maths["end_time"] = "08:45";
    maths["teacher_name"] = "Sara Khan";
    maths["room"] = "R-12";
    // The period number sits inside the text here, and start time, teacher and room are empty
    // strings while the end time is filled.
    Json physics = entry("e2", 1, "P10 Lab", "Physics");
    physics["start_time"] = "";
    physics["end_time"] = "10:30";
    physics["teacher_name"] = "";
    physics["room"] = "";
    // The day numbers 0 and 7 are the two that match no day; they must not turn up under Monday
    // (1) or Tuesday (2).
    return Json::array({maths, physics, entry("e3", 1, "Break", "Art"), entry("e4", 2, "Period 1", "Urdu"),
                        entry("e5", 0, "Period 2", "Nowhere"), entry("e6", 7, "Period 2", "Sunday Club")});
}

// Two current years (the first current one is chosen), two terms, a class with two sections and
// one without, two teachers.
struct TimetableFixture : SessionFixture {
    // With registered set to false the locator has no academics repository, and open() then skips
    // its wait because no load can be expected.
    explicit TimetableFixture(const QString& role = QStringLiteral("school_admin"), bool registered = true)
        : SessionFixture(sessionFor(role)) {
        // The factory captures this and runs at the first lookup, so the fixture must stay alive
        // and in place until then.
        if (registered)
            ServiceLocator::instance().registerLazySingleton<AcademicsRepository>(
                [this] { return std::make_unique<AcademicsRepository>(client); });
        answer();
    }

    // Answers every read of the page as described above.
    void answer() {
        // The year y1 comes first but carries no is_current key, so simply taking the first entry
        // would give y1 instead of y2.
        backend.on("GET", kYears,
                   FakeResponse::json(
                       200, body(Json::array({{{"id", "y1"}, {"name", "2025-26"}},
                                              {{"id", "y2"}, {"name", "2026-27"}, {"is_current", true}},
                                              {{"id", "y3"}, {"name", "2027-28"}, {"is_current", true}}}))));
        // The terms come wrapped in a results object while the other lists are bare arrays, so
        // both shapes of answer get read.
        backend.on(
            "GET", kTerms,
            FakeResponse::json(200, body({{"results", Json::array({{{"id", "t1"}, {"name", "Autumn"}},
                                                                   {{"id", "t2"}, {"name", "Spring"}}})}})));
        // Section A has a room name and B has none; class c10 below lacks the sections key
        // altogether.
        Json sections = Json::array(
            {{{"id", "s9a"}, {"name", "A"}, {"room_name", "Lab 2"}}, {{"id", "s9b"}, {"name", "B"}}});
        backend.on("GET", kClasses,
                   FakeResponse::json(
                       200, body(Json::array({{{"id", "c9"}, {"name", "Grade 9"}, {"sections", sections}},
                                              {{"id", "c10"}, {"name", "Grade 10"}}}))));
        backend.on("GET", kPeriods,
                   FakeResponse::json(200, body(Json::array({{{"id", "p1"},
                                                              {"name", "Period 1"},
                                                              {"start_time", "08:00"},
                                                              {"end_time", "08:45"}}}))));
        // Teacher ids are JSON numbers, unlike the string ids of the other lists, so code that
        // reads them must accept both.
        backend.on("GET", kTeachers,
                   FakeResponse::json(
                       200, body(Json::array({{{"id", 7}, {"first_name", "Sara"}, {"last_name", "Khan"}},
                                              {{"id", 8}, {"first_name", "Omar"}, {"last_name", "Ali"}}}))));
        backend.on("GET", kTimetable, FakeResponse::json(200, body(entries())));
        // The answer depends on the query: c9 gets Mathematics, and any other class, or a request
        // without one, gets Chemistry. A test can thus tell which class was asked for.
        backend.on("GET", kClassSubjects, [](const RecordedRequest& request) {
            const bool grade9 = request.queryValue("academic_class") == QLatin1String("c9");
            return FakeResponse::json(200,
                                      body(Json::array({grade9 ? classSubject("cs1", "Mathematics", "MTH")
                                                               : classSubject("cs2", "Chemistry", "CHM")})));
        });
    }

    std::unique_ptr<TimetablePage> open(bool settle = true) {
        auto page = std::make_unique<TimetablePage>();
        page->resize(1200, 800);
        QSignalSpy loaded(page.get(), &TimetablePage::loadFinished);
        page->show();
        QApplication::setActiveWindow(page.get());
        // QVERIFY expands to a plain return, which does not compile in a function returning a
        // pointer, hence the void lambda. A timeout marks the test as failed, yet the page is
        // still returned. The wait needs loadFinished to arrive after show() has returned.
        if (settle && ServiceLocator::instance().isRegistered<AcademicsRepository>())
            [&] { QVERIFY(loaded.wait(kLoadedMachineWaitMs)); }();
        return page;
    }

    // Needs at least one entry read beforehand, since last() must not be called on an empty list.
    Query lastEntryQuery() const { return backend.requestsTo("GET", kTimetable).last().query; }
    int entryReads() const { return backend.count("GET", kTimetable); }
};

// Waits for the entry read that `action` starts.
template <typename Action> void fetchAfter(TimetablePage& page, Action action) {
    // The spy has to be in place before the action runs. wait() accepts only a new signal, so the
    // read must end after action() returns. On a timeout QVERIFY leaves only this helper, and the
    // calling test carries on.
    QSignalSpy fetched(&page, &TimetablePage::entriesFetched);
    action();
    QVERIFY(fetched.wait(kLoadedMachineWaitMs));
}

// Collects one role from each row of the day model, top to bottom; a value that is missing or has
// no text form becomes an empty string.
inline QStringList column(const TimetablePage& page, int role) {
    QStringList values;
    for (int row = 0; row < page.dayModel()->rowCount(); ++row)
        values << page.dayModel()->index(row).data(role).toString();
    return values;
}

// An empty result can mean that no bar is shown.
inline QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar ? bar->message() : QString();
}
} // namespace timetabletest

using namespace timetabletest;
