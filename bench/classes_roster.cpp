// Opening Academic Structure on a section of 2,000 students, at 1280x800, against a server that
// answers at once: from building the classes page until the roster's rows are painted, and the
// longest stretch the UI thread could not run meanwhile (the largest gap of a 1 ms heartbeat).
// Beside it, in the same run, a plain model: the same students read from the same server into a
// QStandardItemModel shown by a plain QTableView (fixed row heights, nothing measured).
// Targets (the previous release's figures): rows within 0.5 s and no stretch over 100 ms; and the same
// figures as ratios to the plain model in the same run, so a slower or busier machine is judged by
// its own yardstick: rows within 16x the plain model's time to rows and the stretch within 8x the
// plain model's (0.5 s and 100 ms over the plain model's 30 ms and 13 ms where the targets were set).
// Run: build/bench/bench_classes_roster --benchmark_repetitions=3
#include "TimedRuns.h"
#include "core/di/ServiceLocator.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/ClassesSectionsTab.h"
#include "features/academics/presentation/classes/RosterTableModel.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/AwaitTask.h"
#include "support/SessionFixture.h"
#include "ui/theme/AppTheme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {
constexpr int kStudents = 2000;
constexpr double kRowsTargetMs = 500;
constexpr double kStretchTargetMs = 100;
constexpr double kRowsRatioTarget = 16;
constexpr double kStretchRatioTarget = 8;
using Json = nlohmann::ordered_json;

const char* const kFirstNames[] = {"Ayesha", "Muhammad", "Fatima", "Hamza",    "Zainab", "Bilal",
                                   "Maryam", "Usman",    "Hira",   "Abdullah", "Sana",   "Ali"};
const char* const kLastNames[] = {"Khan",     "Malik", "Qureshi", "Siddiqui", "Abbasi",
                                  "Chaudhry", "Raza",  "Butt",    "Sheikh",   "Hussain"};
const char* const kStatuses[] = {"ACTIVE", "ACTIVE", "ACTIVE", "ACTIVE", "TRANSFERRED", "INACTIVE"};

// The section's students as the server sends them; one in a hundred has a long name.
const QByteArray& studentsAnswer() {
    static const QByteArray bytes = [] {
        Json list = Json::array();
        for (int i = 0; i < kStudents; ++i) {
            std::string first = kFirstNames[i % 12];
            std::string last = kLastNames[(i / 12) % 10];
            if (i % 100 == 7)
                first += " Abdul Rehman Nawaz-ul-Haq";
            Json student = {{"id", 50000 + i},
                            {"first_name", first},
                            {"last_name", last},
                            {"full_name", first + " " + last},
                            {"admission_number", "ADM-2026-" + std::to_string(10000 + i)},
                            {"student_number", "STU-" + std::to_string(10000 + i)},
                            {"roll_number", std::to_string(i + 1)},
                            {"gender", i % 2 ? "Female" : "Male"},
                            {"status", kStatuses[i % 6]},
                            {"academic_class", 12},
                            {"section", 31}};
            if (i % 4 != 0)
                student["emergency_contact_number"] = "+92 300 " + std::to_string(1000000 + i);
            list.push_back(std::move(student));
        }
        return QByteArray::fromStdString(list.dump());
    }();
    return bytes;
}

// A school administrator signed in over a server with one class of one section of 2,000 students
// and every other academic list empty.
struct School : SessionFixture {
    School()
        : SessionFixture(sessionFor(QStringLiteral("school_admin"))) {
        backend.on("GET", QStringLiteral("/api/v1/students/"), FakeResponse::json(200, studentsAnswer()));
        backend.on("GET", QStringLiteral("/api/v1/academics/classes/"),
                   FakeResponse::json(200, R"([{"id": 12, "name": "Grade 10", "code": "G10", "sequence": 10,
                       "approval_status": "APPROVED",
                       "sections": [{"id": 31, "name": "A", "code": "10-A", "capacity": 2000,
                                     "room": "Hall 1", "class_teacher": "Saima Akhtar"}]}])"));
        backend.on("GET", QStringLiteral("/api/v1/academics/approvals/summary/"),
                   FakeResponse::json(200, R"({"total_pending": 0})"));
        backend.on("GET", QStringLiteral("/api/v1/academics/approvals/pending/"),
                   FakeResponse::json(200, "{}"));
        for (const char* path :
             {"/api/v1/academics/class-subjects/", "/api/v1/academics/subjects/",
              "/api/v1/academics/periods/", "/api/v1/academics/academic-years/", "/api/v1/academics/terms/",
              "/api/v1/teachers/", "/api/v1/staff/", "/api/v1/tenants/branches/"})
            backend.on("GET", QString::fromLatin1(path), FakeResponse::json(200, "[]"));
        DioClient* shared = &client;
        ServiceLocator& locator = ServiceLocator::instance();
        locator.registerLazySingleton<StudentRemoteRepository>(
            [shared] { return std::make_unique<StudentRemoteRepository>(*shared); });
        locator.registerLazySingleton<AcademicsRepository>(
            [shared] { return std::make_unique<AcademicsRepository>(*shared); });
    }
};

// The longest gap between the beats of a 1 ms timer on the UI thread, from start() on.
class Heartbeat final {
public:
    Heartbeat() {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { beat(); });
    }
    void start() {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start(1);
    }
    double stopMs() {
        beat();
        m_timer.stop();
        return double(m_longest) / 1e6;
    }
    double elapsedMs() const { return double(m_clock.nsecsElapsed()) / 1e6; }

private:
    void beat() {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Runs the event loop until `done`, or fails the run after ten seconds.
bool runUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

std::map<std::string, std::vector<double>>& stretches() {
    static std::map<std::string, std::vector<double>> all;
    return all;
}

void BM_RosterOpen(benchmark::State& state) {
    School school;
    for (auto _ : state) {
        Heartbeat heartbeat;
        heartbeat.start();
        auto page = std::make_unique<ClassesPage>();
        page->resize(1280, 800);
        page->show();
        auto* tab = static_cast<ClassesSectionsTab*>(page->tabContent(ClassesPage::ClassesTab));
        const bool shown = runUntil([tab] {
            return tab->rosterModel().rowCount() == kStudents &&
                   tab->rosterView() == ClassesSectionsTab::RosterView::Table;
        });
        page->repaint();
        stretches()["BM_RosterOpen"].push_back(heartbeat.stopMs());
        if (!shown)
            state.SkipWithError("the roster did not show its rows");
        state.PauseTiming();
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RosterOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain model: the same read from the same server, its rows in a QStandardItemModel, painted
// by a QTableView of the same size that measures nothing.
void BM_RosterOpenPlain(benchmark::State& state) {
    School school;
    StudentRemoteRepository& students = ServiceLocator::instance().get<StudentRemoteRepository>();
    for (auto _ : state) {
        Heartbeat heartbeat;
        heartbeat.start();
        auto view = std::make_unique<QTableView>();
        view->resize(1280, 800);
        view->show();
        StudentQuery query;
        query.classId = QStringLiteral("12");
        query.sectionId = QStringLiteral("31");
        QList<StudentRemoteModel> read = awaitTask(students.readStudents(query));
        QStandardItemModel model(int(read.size()), 5);
        for (int row = 0; row < read.size(); ++row) {
            const StudentRemoteModel& student = read.at(row);
            model.setItem(row, 0, new QStandardItem(student.rollNumber.value_or(student.admissionNumber)));
            model.setItem(row, 1, new QStandardItem(student.fullName));
            model.setItem(row, 2, new QStandardItem(student.gender.value_or(QString())));
            model.setItem(row, 3, new QStandardItem(student.emergencyContactNumber.value_or(QString())));
            model.setItem(row, 4, new QStandardItem(student.status));
        }
        view->setModel(&model);
        view->repaint();
        stretches()["BM_RosterOpenPlain"].push_back(heartbeat.stopMs());
        if (model.rowCount() != kStudents)
            state.SkipWithError("the plain model did not get the students");
        state.PauseTiming();
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RosterOpenPlain)->Unit(benchmark::kMillisecond)->UseRealTime();

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

const char* verdict(bool met) {
    return met ? "met" : "NOT MET";
}

void printSummary(const TimedRuns& runs) {
    const auto rows = runs.time("BM_RosterOpen/real_time");
    const auto plain = runs.time("BM_RosterOpenPlain/real_time");
    if (!rows || !plain)
        return;
    const double stretch = median(stretches()["BM_RosterOpen"]);
    const double plainStretch = median(stretches()["BM_RosterOpenPlain"]);
    const double rowsRatio = *rows / *plain;
    const double stretchRatio = stretch / std::max(plainStretch, 1.0);
    std::printf("roster of %d students to rows painted: %.1f ms, plain model %.1f ms, ratio %.2fx "
                "(target <= %.0f ms and <= %.0fx: %s)\n",
                kStudents, *rows, *plain, rowsRatio, kRowsTargetMs, kRowsRatioTarget,
                verdict(*rows <= kRowsTargetMs && rowsRatio <= kRowsRatioTarget));
    std::printf("longest UI-thread stretch: median %.1f ms, plain model %.1f ms, ratio %.2fx "
                "(target <= %.0f ms and <= %.0fx: %s)\n",
                stretch, plainStretch, stretchRatio, kStretchTargetMs, kStretchRatioTarget,
                verdict(stretch <= kStretchTargetMs && stretchRatio <= kStretchRatioTarget));
}
} // namespace

int main(int argc, char** argv) {
    return runTimedBenchmarks<QApplication>(
        argc, argv, printSummary, [] {}, [] { AppTheme::apply(AppTheme::lightTheme()); });
}
