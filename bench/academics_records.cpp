// Academic records from answer bytes. Target: 10,000 timetable entries, and 2,000 classes of four
// sections each, read into records in under 3x the bare JSON parse of the same bytes.
#include "features/academics/data/models/AcademicClassModel.h"
#include "features/academics/data/models/TimetableEntryModel.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

// Measures how much building typed records adds to parsing the JSON alone. Two functions each
// build a response body once and keep it as text: one is an object with a results list, the other
// a bare array. For each body one benchmark only parses, and a second parses and then passes the
// list to recordsOf, so the difference between the two is the cost of the models. The ratio has to
// be worked out from the printed times, as nothing here computes it.
constexpr int kEntries = 10000;
constexpr int kClasses = 2000;
constexpr int kSectionsPerClass = 4;

// The first call builds the text and a static keeps it, so both timetable benchmarks read
// identical bytes and the returned reference stays valid until the program ends.
const std::string& timetableBytes() {
    static const std::string bytes = [] {
        Json list = Json::array();
        for (int i = 0; i < kEntries; ++i) {
            // Every third entry has a null term and every fifth a null teacher: entry 0 lacks
            // both, entry 3 only the term, entry 5 only the teacher.
            list.push_back({{"id", "tt-" + std::to_string(i)},
                            {"academic_year", "ay-2026"},
                            {"term", i % 3 ? Json("term-1") : Json(nullptr)},
                            {"section", "sec-" + std::to_string(i % 400)},
                            {"section_name", "A"},
                            {"class_subject", "cs-" + std::to_string(i % 900)},
                            {"subject_name", "Mathematics"},
                            {"teacher", i % 5 ? Json(i % 120) : Json(nullptr)},
                            {"teacher_name", "Sara Khan"},
                            {"day_of_week", i % 6 + 1},
                            {"period", "p-" + std::to_string(i % 8)},
                            {"period_name", "Period " + std::to_string(i % 8 + 1)},
                            {"start_time", "08:30:00"},
                            {"end_time", "09:15:00"},
                            {"room", "Room " + std::to_string(i % 60)},
                            {"is_active", true}});
        }
        // Moving the list into the envelope avoids copying 10,000 entries.
        return Json{{"count", kEntries}, {"next", nullptr}, {"results", std::move(list)}}.dump();
    }();
    return bytes;
}

const std::string& classesBytes() {
    static const std::string bytes = [] {
        Json list = Json::array();
        for (int i = 0; i < kClasses; ++i) {
            Json sections = Json::array();
            // Section ids run on across classes, so none repeats: class 2 has sec-8 to sec-11.
            for (int s = 0; s < kSectionsPerClass; ++s)
                sections.push_back({{"id", "sec-" + std::to_string(i * kSectionsPerClass + s)},
                                    {"name", std::string(1, char('A' + s))},
                                    {"code", std::string(1, char('A' + s))},
                                    {"branch", i % 3 + 1},
                                    {"branch_name", "North Campus"},
                                    {"room_name", "Room " + std::to_string(s + 1)},
                                    {"class_teacher_name", "Ayesha Noor"},
                                    {"capacity", 35},
                                    {"approval_status", "APPROVED"},
                                    {"requested_by_name", nullptr},
                                    {"approved_by_name", "Principal"},
                                    {"rejection_reason", nullptr}});
            list.push_back({{"id", i},
                            {"name", "Grade " + std::to_string(i % 12 + 1)},
                            {"code", "G" + std::to_string(i)},
                            {"sequence", i % 12 + 1},
                            {"approval_status", i % 7 ? "APPROVED" : "PENDING"},
                            {"requested_by_name", "Branch Admin"},
                            {"approved_by_name", nullptr},
                            {"approved_at", "2026-03-01T08:30:00Z"},
                            {"rejection_reason", nullptr},
                            {"branch", i % 3 + 1},
                            {"branch_name", "North Campus"},
                            {"branches", {1, 2, 3}},
                            {"branches_details", {{{"id", 1}, {"name", "North Campus"}}}},
                            {"sections", std::move(sections)}});
        }
        return list.dump();
    }();
    return bytes;
}

// Turns a parsed list into records for either model. An element that is not an object is skipped,
// so the result can be shorter than the list: an object, a null and a number give one record.
template <typename Model> QList<Model> recordsOf(const Json& list) {
    QList<Model> models;
    // Reserving for the full list up front keeps regrowth of the result out of the measured time.
    models.reserve(static_cast<qsizetype>(list.size()));
    for (const Json& element : list) {
        if (element.is_object())
            models.append(Model::fromJson(element));
    }
    return models;
}

void BM_TimetableBareParse(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::parse(timetableBytes()));
}
BENCHMARK(BM_TimetableBareParse)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_TimetableRecords(benchmark::State& state) {
    for (auto _ : state) {
        const Json body = Json::parse(timetableBytes());
        // A lookup in a const body cannot add a missing key, so results has to be there;
        // timetableBytes writes it.
        benchmark::DoNotOptimize(recordsOf<TimetableEntryModel>(body["results"]));
    }
}
BENCHMARK(BM_TimetableRecords)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_ClassesBareParse(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::parse(classesBytes()));
}
BENCHMARK(BM_ClassesBareParse)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_ClassesRecords(benchmark::State& state) {
    // The parsed body is a temporary that lives until the records are made, and freeing it falls
    // inside the timed loop, as it does in the bare parse.
    for (auto _ : state)
        benchmark::DoNotOptimize(recordsOf<AcademicClassModel>(Json::parse(classesBytes())));
}
BENCHMARK(BM_ClassesRecords)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main, which runs the benchmarks that the BENCHMARK lines registered during static
// initialisation.
BENCHMARK_MAIN();
