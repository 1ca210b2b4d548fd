// Pages whose reads do not depend on each other, against a server that answers every read in
// 20 ms: the attendance register of 2,000 students (ten pages of 200 and the day's marks) beside
// the student pages read alone, and the classes page's load beside its slowest single read.
// Targets: the register shown within 1.3 times the student pages alone; a load of the classes page
// within 2 times the slowest single read (opening it is printed beside, for information).
// Run: build/bench/bench_page_loads --benchmark_repetitions=5

#include "TimedRuns.h"
#include "core/di/ServiceLocator.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/attendance/data/repositories/AttendanceRemoteRepository.h"
#include "features/attendance/presentation/AttendancePage.h"
#include "features/attendance/presentation/AttendanceRegisterModel.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/AwaitTask.h"
#include "support/SessionFixture.h"
#include "ui/theme/AppTheme.h"

#include <QApplication>
#include <QSignalSpy>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {
constexpr int kStudents = 2000;
constexpr auto kAnswerTime = 20ms;
using Json = nlohmann::ordered_json;

FakeResponse slowly(const QByteArray& body) {
    FakeResponse response = FakeResponse::json(200, body);
    response.delay = kAnswerTime;
    return response;
}

// A school administrator signed in over a server whose every answer takes 20 ms: the students of
// Grade 10 A in numbered pages of 200, no marks, and one class with every academic list empty.
// Without `academics` the register's class read fails at once (the service is not on this computer)
// and the register stays on the class it opens on; without `students` the classes page's roster read
// fails at once. Neither sends a request, so each page is timed on the reads its target is about.
struct SlowSchool : SessionFixture {
    QList<QByteArray> studentPages;

    explicit SlowSchool(bool academics, bool students)
        : SessionFixture(sessionFor(QStringLiteral("school_admin"))) {
        const int pageSize = StudentRemoteRepository::pageSize;
        for (int first = 0; first < kStudents; first += pageSize) {
            Json page = Json::array();
            for (int i = first; i < std::min(first + pageSize, kStudents); ++i)
                page.push_back({{"id", "stu-" + std::to_string(i)},
                                {"admission_number", "ADM-" + std::to_string(i)},
                                {"full_name", "Student " + std::to_string(i)},
                                {"current_class", "Grade 10"},
                                {"section_name", "A"}});
            studentPages.append(QByteArray::fromStdString(page.dump()));
        }
        const QList<QByteArray>* pages = &studentPages;
        backend.on("GET", QStringLiteral("/api/v1/students/"), [pages](const RecordedRequest& request) {
            const int number = std::max(1, request.queryValue(QStringLiteral("page")).toInt());
            return slowly(number <= pages->size() ? pages->at(number - 1) : QByteArray("[]"));
        });
        backend.on("GET", QStringLiteral("/api/v1/attendance/students/"), slowly("[]"));
        backend.on("GET", QStringLiteral("/api/v1/academics/classes/"),
                   slowly(R"([{"id": "c1", "name": "Grade 10", "sections": [{"id": "s1", "name": "A"}]}])"));
        backend.on("GET", QStringLiteral("/api/v1/academics/approvals/summary/"), slowly("{}"));
        backend.on("GET", QStringLiteral("/api/v1/teachers/"),
                   slowly(R"([{"id": 1, "first_name": "Sara"}])"));
        for (const char* path : {"/api/v1/academics/approvals/pending/", "/api/v1/academics/class-subjects/",
                                 "/api/v1/academics/subjects/", "/api/v1/academics/periods/",
                                 "/api/v1/academics/academic-years/", "/api/v1/academics/terms/"})
            backend.on("GET", QString::fromLatin1(path), slowly("[]"));
        DioClient* shared = &client;
        ServiceLocator& locator = ServiceLocator::instance();
        if (students)
            locator.registerLazySingleton<StudentRemoteRepository>(
                [shared] { return std::make_unique<StudentRemoteRepository>(*shared); });
        locator.registerLazySingleton<AttendanceRemoteRepository>(
            [shared] { return std::make_unique<AttendanceRemoteRepository>(*shared); });
        if (academics)
            locator.registerLazySingleton<AcademicsRepository>(
                [shared] { return std::make_unique<AcademicsRepository>(*shared); });
    }
};

void BM_StudentPagesAlone(benchmark::State& state) {
    SlowSchool school(false, true);
    StudentQuery query;
    query.classId = QStringLiteral("c1");
    for (auto _ : state) {
        const QList<StudentRemoteModel> students =
            awaitTask(ServiceLocator::instance().get<StudentRemoteRepository>().readAllStudents(query));
        if (students.size() != kStudents)
            state.SkipWithError("the student pages did not come whole");
    }
}
BENCHMARK(BM_StudentPagesAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// From opening the register until every line is shown and it can be saved. Waited for in an event
// loop woken by each ended load, as the anchor's reads are: a polling wait sleeps between its looks,
// and every answer arriving meanwhile would wait for it.
void BM_AttendanceRegisterShown(benchmark::State& state) {
    SlowSchool school(false, true);
    for (auto _ : state) {
        AttendancePage page;
        QSignalSpy finished(&page, &AttendancePage::loadFinished);
        page.show();
        while (page.isLoading() || page.registerModel()->rowCount() != kStudents) {
            if (!finished.wait(10000)) {
                state.SkipWithError("the register did not load");
                break;
            }
        }
    }
}
BENCHMARK(BM_AttendanceRegisterShown)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClassesSingleRead(benchmark::State& state) {
    SlowSchool school(true, false);
    for (auto _ : state)
        awaitTask(ServiceLocator::instance().get<AcademicsRepository>().fetchClassesOrThrow());
}
BENCHMARK(BM_ClassesSingleRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// A load of the open classes page, from its start until it has ended.
void BM_ClassesPageLoad(benchmark::State& state) {
    SlowSchool school(true, false);
    ClassesPage page;
    QSignalSpy finished(&page, &ClassesPage::loadFinished);
    page.show();
    if (!finished.wait(10000))
        state.SkipWithError("the classes page did not load");
    for (auto _ : state) {
        page.loadBackendData();
        if (!finished.wait(10000))
            state.SkipWithError("the classes page did not load");
    }
}
BENCHMARK(BM_ClassesPageLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening the page: building it, and a first load that knows no class until the classes answer.
void BM_ClassesPageOpen(benchmark::State& state) {
    SlowSchool school(true, false);
    for (auto _ : state) {
        ClassesPage page;
        QSignalSpy finished(&page, &ClassesPage::loadFinished);
        page.show();
        if (!finished.wait(10000))
            state.SkipWithError("the classes page did not load");
    }
}
BENCHMARK(BM_ClassesPageOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void printSummary(const TimedRuns& runs) {
    const auto alone = runs.time("BM_StudentPagesAlone/real_time");
    const auto shown = runs.time("BM_AttendanceRegisterShown/real_time");
    if (alone && shown)
        std::printf("register of %d students shown: %.1f ms, student pages alone %.1f ms, ratio %.2fx "
                    "(target <= 1.3x)\n",
                    kStudents, *shown, *alone, *shown / *alone);
    const auto single = runs.time("BM_ClassesSingleRead/real_time");
    const auto page = runs.time("BM_ClassesPageLoad/real_time");
    if (single && page)
        std::printf("classes page loaded: %.1f ms, slowest single read %.1f ms, ratio %.2fx (target <= 2x)\n",
                    *page, *single, *page / *single);
    const auto open = runs.time("BM_ClassesPageOpen/real_time");
    if (single && open)
        std::printf("classes page opened (built, then its first load): %.1f ms, ratio %.2fx\n", *open,
                    *open / *single);
}
} // namespace

int main(int argc, char** argv) {
    return runTimedBenchmarks<QApplication>(
        argc, argv, printSummary, [] {}, [] { AppTheme::apply(AppTheme::lightTheme()); });
}
