// The directories over 10,000 rows against Qt's plain list models. Targets: at most 1.5x the
// plain model, and under 16 ms, per staff search keystroke and per students directory load.
// Staff: each iteration types one keystroke of a search (a longer query each time, then cleared)
// into the staff filter; the plain side filters a QStringListModel through QSortFilterProxyModel.
// Students: each iteration hands 10,000 students to the directory's model and paints its list; the
// plain side does the same with the names in a QStringListModel and the default delegate.
#include "TimedRuns.h"
#include "features/staff/domain/StaffDirectoryModel.h"
#include "features/students/presentation/StudentListModels.h"
#include "ui/widgets/DirectoryRowDelegate.h"

#include <QApplication>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <benchmark/benchmark.h>

namespace {
// Generates staff and student rows from their index, times the application's models and Qt's plain
// ones on them, then prints each pair as a ratio. The benchmark functions prepare their rows,
// models and views before the timed loop, so generation is not counted. TimedRuns is handed to the
// library as the reporter, and printRatios() afterwards asks it for the times by benchmark name.
// The widgets need a live QApplication, so main creates one before any benchmark runs.
constexpr int kRows = 10000;

// Both staff benchmarks walk this list in order and wrap after its twelve entries. The queries
// differ widely in how much they keep: on the plain side emp-123 keeps 11 rows (EMP-123 and
// EMP-1230 to EMP-1239), while teacher keeps 4,000, two designations in five.
const QStringList& keystrokes() {
    static const QStringList typed{
        QStringLiteral("e"),     QStringLiteral("em"),     QStringLiteral("emp"),     QStringLiteral("emp-"),
        QStringLiteral("emp-1"), QStringLiteral("emp-12"), QStringLiteral("emp-123"), QStringLiteral("t"),
        QStringLiteral("te"),    QStringLiteral("tea"),    QStringLiteral("teacher"), QString()};
    return typed;
}

// Builds a new list on each call. The moduli make values repeat at different periods: row 100 gets
// Last3 (100 % 97), Department 2 (100 % 7) and Campus 1 (100 % 3).
QList<StaffMember> staff() {
    static const QStringList designations{"Senior Mathematics Teacher", "Physics Lecturer", "Head Librarian",
                                          "Accountant", "English Language Teacher"};
    QList<StaffMember> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        StaffMember m;
        m.id = QString::number(i);
        m.employeeNumber = QStringLiteral("EMP-%1").arg(i);
        m.firstName = QStringLiteral("First%1").arg(i);
        m.lastName = QStringLiteral("Last%1").arg(i % 97);
        m.fullName = m.firstName + QLatin1Char(' ') + m.lastName;
        m.designation = designations[i % designations.size()];
        m.department = QStringLiteral("Department %1").arg(i % 7);
        m.branch = QStringLiteral("Campus %1").arg(i % 3);
        m.email = QStringLiteral("first%1@school.test").arg(i);
        rows.append(m);
    }
    return rows;
}

// One text per row holding what the staff search looks in, for the plain side.
QStringList staffTexts(const QList<StaffMember>& rows) {
    // The plain list model has a single column, so the fields are joined into one string. The
    // spaces keep the end of one field from running into the start of the next and forming a false
    // match.
    QStringList texts;
    texts.reserve(rows.size());
    for (const StaffMember& m : rows)
        texts << m.fullName + QLatin1Char(' ') + m.employeeNumber + QLatin1Char(' ') + m.designation +
                     QLatin1Char(' ') + m.email;
    return texts;
}

QList<StudentRemoteModel> students() {
    QList<StudentRemoteModel> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        StudentRemoteModel s;
        s.id = QString::number(i);
        s.admissionNumber = QStringLiteral("ADM-%1").arg(i);
        s.firstName = QStringLiteral("First%1").arg(i);
        s.lastName = QStringLiteral("Last%1").arg(i % 97);
        s.fullName = s.firstName + QLatin1Char(' ') + s.lastName;
        s.className = QStringLiteral("Grade %1").arg(i % 12 + 1);
        s.sectionName = QStringLiteral("A");
        s.rollNumber = QString::number(i % 40 + 1);
        // Rows 0, 9, 18 and so on are inactive, 1,112 of the 10,000, so the painted list shows
        // both statuses.
        s.status = i % 9 == 0 ? QStringLiteral("INACTIVE") : QStringLiteral("ACTIVE");
        rows.append(s);
    }
    return rows;
}

void BM_StaffKeystroke(benchmark::State& state) {
    StaffDirectoryModel directory;
    directory.setStaff(staff());
    StaffFilterModel filter(&directory);
    qsizetype next = 0;
    for (auto _ : state) {
        // The counter lives outside the loop and its remainder picks the query: pass 0 types e,
        // pass 11 clears the search and pass 12 starts again at e.
        filter.setSearchQuery(keystrokes()[next++ % keystrokes().size()]);
        benchmark::DoNotOptimize(filter.rowCount());
    }
}

void BM_StaffKeystrokePlain(benchmark::State& state) {
    QStringListModel names(staffTexts(staff()));
    QSortFilterProxyModel filter;
    filter.setSourceModel(&names);
    filter.setFilterCaseSensitivity(Qt::CaseInsensitive);
    qsizetype next = 0;
    for (auto _ : state) {
        filter.setFilterFixedString(keystrokes()[next++ % keystrokes().size()]);
        benchmark::DoNotOptimize(filter.rowCount());
    }
}

void BM_StudentsDirectory(benchmark::State& state) {
    const QList<StudentRemoteModel> rows = students();
    StudentListModel model;
    QListView view;
    view.resize(1000, 700);
    // The view takes one item's size for all rows instead of asking for 10,000 size hints. The
    // plain view is set the same way, which keeps the comparison even.
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.setItemDelegate(new DirectoryRowDelegate({{"visibility", "View Profile", {}},
                                                   {"key", "Send Portal Credentials", {}},
                                                   {"edit", "Edit Student", {}},
                                                   {"delete", "Delete Student", {}}},
                                                  true, true, &view));
    view.show();
    for (auto _ : state) {
        model.setStudents(rows);
        // grab() renders the view at once into a pixmap. A normal repaint would wait for the event
        // loop, which does not run here, and the painting would go untimed.
        benchmark::DoNotOptimize(view.grab());
    }
}

void BM_StudentsDirectoryPlain(benchmark::State& state) {
    QStringList names;
    for (const StudentRemoteModel& s : students())
        names << s.fullName;
    QStringListModel model;
    QListView view;
    view.resize(1000, 700);
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.show();
    for (auto _ : state) {
        // Resets the plain model on each pass, the counterpart of setStudents() above.
        model.setStringList(names);
        benchmark::DoNotOptimize(view.grab());
    }
}

// The function name becomes the benchmark's name, and printRatios() looks it up as text. Renaming
// one means changing it there too, and the plain partner must keep the same name plus the suffix
// Plain.
BENCHMARK(BM_StaffKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaffKeystrokePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudentsDirectory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudentsDirectoryPlain)->Unit(benchmark::kMillisecond);

void printRatios(const TimedRuns& runs) {
    for (const char* name : {"BM_StaffKeystroke", "BM_StudentsDirectory"}) {
        const auto ours = runs.time(name);
        const auto plain = runs.time(std::string(name) + "Plain");
        // A pair is skipped when either time is absent, for instance when a command-line filter
        // selected just one half. The targets are printed for the reader to judge and do not
        // affect the exit status.
        if (ours && plain)
            std::printf("%s: %.2f ms, plain model %.2f ms, ratio %.2fx (target <= 1.5x, < 16 ms)\n", name,
                        *ours, *plain, *ours / *plain);
    }
}
} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin while it is constructed. The
    // offscreen plugin needs no display, and this replaces any value already set in the
    // environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication has by now removed the arguments it recognises from argc and argv, so the
    // benchmark library parses what is left.
    benchmark::Initialize(&argc, argv);
    TimedRuns runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    printRatios(runs);
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
