// The classes page's catalogue search: one keystroke over 5,000 subjects, beside a plain
// QSortFilterProxyModel over the same rows. Target: under 16 ms per keystroke.
#include "features/academics/domain/SubjectCatalogFilter.h"

#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSubjects = 5000;
const QStringList kTypes = {QStringLiteral("CORE"), QStringLiteral("elective"), QStringLiteral("OPTIONAL")};

const QList<SubjectModel>& subjects() {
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
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}
BENCHMARK(proxyKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
