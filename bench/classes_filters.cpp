// The classes page's local filters, one keystroke each, beside a plain QSortFilterProxyModel over the
// same rows: the catalogue search over 5,000 subjects and the roster filter over 2,000 students.
// Target: under 16 ms per keystroke.
#include "features/academics/domain/SubjectCatalogFilter.h"
#include "features/academics/presentation/classes/RosterTableModel.h"

#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>

namespace {

// Four benchmarks form two pairs: one half calls the application's filter, the other drives Qt's
// proxy. Both halves of a pair read one generated list, so they filter the same rows. Lists and
// models are set up before the timed loop, which leaves changing the query and reading the outcome
// as the measured work.
constexpr int kSubjects = 5000;
const QStringList kTypes = {QStringLiteral("CORE"), QStringLiteral("elective"), QStringLiteral("OPTIONAL")};

const QList<SubjectModel>& subjects() {
    // The lambda runs once, on the first call; later calls return the same list by reference.
    static const QList<SubjectModel> list = [] {
        QList<SubjectModel> out;
        for (int i = 0; i < kSubjects; ++i) {
            SubjectModel subject;
            subject.id = QString::number(i);
            subject.name = QStringLiteral("Subject %1 Physics").arg(i);
            subject.code = QStringLiteral("SB-%1").arg(i);
            subject.subjectType = kTypes.at(i % kTypes.size());
            subject.description = QStringLiteral("Course description %1").arg(i);
            out.append(subject);
        }
        return out;
    }();
    return list;
}

void catalogueKeystroke(benchmark::State& state) {
    const QList<SubjectModel>& list = subjects();
    for (auto _ : state) {
        // The filter returns its result by itself, so each pass repeats the full call;
        // DoNotOptimize keeps the compiler from dropping a result that nothing reads.
        auto kept = subjectcatalog::filter(list, QStringLiteral("ics 12"), QStringLiteral("all"));
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(catalogueKeystroke)->Unit(benchmark::kMillisecond);

void proxyKeystroke(benchmark::State& state) {
    QStandardItemModel model(kSubjects, 1);
    const QList<SubjectModel>& list = subjects();
    for (int i = 0; i < kSubjects; ++i)
        model.setItem(i, 0, new QStandardItem(list.at(i).name + QLatin1Char(' ') + list.at(i).code));
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        proxy.setFilterFixedString(flip ? QStringLiteral("ics 12") : QStringLiteral("ics 1"));
        // The proxy builds its row mapping lazily, so asking for the row count puts the filtering
        // inside the timed loop.
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}
BENCHMARK(proxyKeystroke)->Unit(benchmark::kMillisecond);

constexpr int kStudents = 2000;
const QStringList kLastNames = {QStringLiteral("Khan"), QStringLiteral("Malik"), QStringLiteral("Abbasi"),
                                QStringLiteral("Qureshi"), QStringLiteral("Siddiqui")};

const QList<StudentRemoteModel>& students() {
    static const QList<StudentRemoteModel> list = [] {
        QList<StudentRemoteModel> out;
        for (int i = 0; i < kStudents; ++i) {
            StudentRemoteModel student;
            student.id = QString::number(i);
            student.firstName = QStringLiteral("Student%1").arg(i);
            // Every fifth student is a Khan: indices 0, 5, 10 and so on, 400 of the 2,000.
            student.lastName = kLastNames.at(i % kLastNames.size());
            student.fullName = student.firstName + QLatin1Char(' ') + student.lastName;
            student.admissionNumber = QStringLiteral("ADM-%1").arg(i, 5, 10, QLatin1Char('0'));
            // An index divisible by 3 leaves the roll number unset. The others wrap at 60: index
            // 61 gets 61 % 60 + 1 = 2, the same as index 1.
            if (i % 3 != 0)
                student.rollNumber = QString::number(i % 60 + 1);
            out.append(student);
        }
        return out;
    }();
    return list;
}

// One keystroke: the query grows or shrinks by a letter, so every iteration filters anew.
void rosterKeystroke(benchmark::State& state) {
    RosterTableModel model;
    model.setStudents(students());
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        model.setQuery(flip ? QStringLiteral("kha") : QStringLiteral("khan"));
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(rosterKeystroke)->Unit(benchmark::kMillisecond);

void rosterProxyKeystroke(benchmark::State& state) {
    const QList<StudentRemoteModel>& list = students();
    QStandardItemModel model(kStudents, 4);
    for (int i = 0; i < kStudents; ++i) {
        const StudentRemoteModel& student = list.at(i);
        model.setItem(i, 0, new QStandardItem(student.firstName));
        model.setItem(i, 1, new QStandardItem(student.lastName));
        model.setItem(i, 2, new QStandardItem(student.admissionNumber));
        model.setItem(i, 3, new QStandardItem(student.rollNumber.value_or(QString())));
    }
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // -1 searches all four columns. The default is column 0, which holds first names such as
    // Student7, so a last name would go unfound.
    proxy.setFilterKeyColumn(-1);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        // Both queries keep the same 400 Khan rows, so the kept set stays equal while the query
        // changes.
        proxy.setFilterFixedString(flip ? QStringLiteral("kha") : QStringLiteral("khan"));
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}
BENCHMARK(rosterProxyKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

// The generated main creates no QApplication; a benchmark that shows widgets would need its own
// main.
BENCHMARK_MAIN();
