/*
 * Sets up a fake backend that answers the reads of the classes and timetable pages, and connects
 * the real repositories and readers to it. The base class supplies the client and the backend; the
 * repositories send through that client, and the readers get the repositories by address. The
 * constructor registers the answers, so a test can load at once and then compare the readers'
 * state with the requests the backend recorded. The wait helpers let reads finish before a test
 * looks at results or counts.
 */
#pragma once

#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/services/ClassesReads.h"
#include "features/academics/services/TimetableReads.h"
#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"

#include <QTest>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace academicsreads {
// Must stay above the other paths: constants in one source file are initialised from top to
// bottom, and each of those below is built from this one.
const QString kApi = QStringLiteral("/api/v1");
const QString kClasses = kApi + "/academics/classes/";
const QString kClassSubjects = kApi + "/academics/class-subjects/";
const QString kSummary = kApi + "/academics/approvals/summary/";
const QString kPending = kApi + "/academics/approvals/pending/";
const QString kSubjects = kApi + "/academics/subjects/";
const QString kPeriods = kApi + "/academics/periods/";
const QString kYears = kApi + "/academics/academic-years/";
const QString kTerms = kApi + "/academics/terms/";
const QString kTimetable = kApi + "/academics/timetable/";
const QString kTeachers = kApi + "/teachers/";
// The constructor registers no answer for this path, so a test that relies on one has to register
// it.
const QString kStaff = kApi + "/staff/";
const QString kStudents = kApi + "/students/";
const QString kCampuses = kApi + "/tenants/branches/";

// Grade 9 with two sections, Grade 10 without any, as the server lists them.
const QByteArray kClassList = R"([
    {"id": 12, "name": "Grade 9", "code": "G9", "sequence": 9, "approval_status": "APPROVED",
     "sections": [{"id": 31, "name": "A", "room": "Room 4", "capacity": 40, "class_teacher": "Saima Akhtar"},
                  {"id": 32, "name": "B", "room": "Room 5", "capacity": 38}]},
    {"id": 13, "name": "Grade 10", "code": "G10", "sequence": 10, "approval_status": "APPROVED"}])";

// The academic, student and campus repositories over the fake backend, every list answered, and the
// feature's readers built with them.
struct AcademicsReadsFixture : BackendClient {
    AcademicsRepository academics{client};
    StudentRemoteRepository students{client};
    BranchRemoteRepository campuses{client};
    // Declared after the repositories because it takes their addresses: members are built in order
    // and destroyed in reverse, so the repositories outlive both readers.
    ClassesReads classesReads{{&academics, &students, &campuses}};
    TimetableReads timetableReads{&academics};

    AcademicsReadsFixture() {
        backend.on("GET", kClasses, FakeResponse::json(200, kClassList));
        // Puts the requested class id into the answer, so a test can tell whose subjects arrived:
        // asking for class 12 gives "Physics 12", for class 13 "Physics 13".
        backend.on("GET", kClassSubjects, [](const RecordedRequest& request) {
            const std::string classId = request.queryValue("academic_class").toStdString();
            return FakeResponse::json(
                200,
                QByteArray::fromStdString(
                    nlohmann::json::array(
                        {{{"id", 700}, {"academic_class", classId}, {"subject_name", "Physics " + classId}}})
                        .dump()));
        });
        backend.on("GET", kSummary, FakeResponse::json(200, R"({"total_pending": 4, "pending_classes": 1})"));
        // The one class here agrees with the summary's pending_classes of 1, and its id 91 is not
        // in kClassList, so the two lists cannot be confused.
        backend.on("GET", kPending,
                   FakeResponse::json(200, R"({"classes": [{"id": 91, "name": "Grade 12"}]})"));
        backend.on("GET", kSubjects,
                   FakeResponse::json(200, R"([{"id": 5, "name": "Physics", "code": "PHY"}])"));
        backend.on(
            "GET", kPeriods,
            FakeResponse::json(
                200, R"([{"id": 1, "name": "Period 1", "start_time": "08:00", "end_time": "08:45"}])"));
        // Only 2026 is marked current, and the term below belongs to that year.
        backend.on("GET", kYears, FakeResponse::json(200, R"([{"id": 2025, "name": "2025-2026"},
                                               {"id": 2026, "name": "2026-2027", "is_current": true}])"));
        backend.on("GET", kTerms,
                   FakeResponse::json(200, R"([{"id": 3, "name": "First Term", "academic_year": 2026}])"));
        backend.on("GET", kTeachers, FakeResponse::json(200, R"([{"id": 8, "first_name": "Saima"}])"));
        // The id is 5001 for every section, so rosters differ by name only: section 31 gives
        // "Ayesha 31".
        backend.on("GET", kStudents, [](const RecordedRequest& request) {
            const std::string section = request.queryValue("section").toStdString();
            return FakeResponse::json(
                200, QByteArray::fromStdString(
                         nlohmann::json::array({{{"id", 5001}, {"full_name", "Ayesha " + section}}}).dump()));
        });
        backend.on("GET", kCampuses, FakeResponse::json(200, R"([{"id": 1, "name": "Main Campus"}])"));
        // Period, subject and teacher repeat names used in the lists above.
        backend.on("GET", kTimetable,
                   FakeResponse::json(200, R"([{"id": 901, "day_of_week": 1, "period_name": "Period 1",
                                                "subject_name": "Physics", "teacher_name": "Saima"}])"));
    }

    // Runs a load of the classes page's reads and waits for the roster it starts.
    void loadClasses(ClassesReads::Lists more = {}) { loadClasses(classesReads, more); }
    // Static, so a test can also drive a reader it built itself.
    static void loadClasses(ClassesReads& reads, ClassesReads::Lists more = {}) {
        awaitTask(reads.load(more));
        // The finished load does not cover the roster read, which needs its own wait.
        QTRY_VERIFY_WITH_TIMEOUT(!reads.roster()->isReading(), kLoadedMachineWaitMs);
    }
    int reads(const QString& path) const { return backend.count("GET", path); }
    // Waits until no read of `reader` is on its way. A read begins, and says so, as soon as it is
    // asked for, so from then on the requests the backend has seen are all it will get.
    static void waitForReads(const PageReads& reader) {
        // A lambda, so that each poll of the wait below asks the reads afresh; with no reads at
        // all it is false and the wait ends at once.
        const auto reading = [&reader] {
            return std::any_of(reader.all().cbegin(), reader.all().cend(),
                               [](const ReadStatus* read) { return read->isReading(); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(!reading(), kLoadedMachineWaitMs);
    }
};
} // namespace academicsreads

using namespace academicsreads;
