// Memory after a school office's tour of the application: signed in as a school administrator over
// a server holding 10,000 students, 10,000 invoices (and the receivables report over them), 5,000
// notifications and 10,000 loans, every page is opened through the router and the shell as a click
// in the sidebar opens it (the fees page with each of its tabs), left once it has loaded, and the
// tour ends back on the dashboard.
// Target: resident memory (VmRSS) at the end of the tour <= 150 MB; the peak (VmHWM) and the figure
// after each page are printed beside it.
// The server runs in a child process, so its answers do not count in the figures.
// Run: build/bench/bench_memory_tour   (or under heaptrack to see where the memory goes)

#include "SchoolServer.h"
#include "SchoolSession.h"
#include "TimedRuns.h"
#include "app/router/RouterView.h"
#include "core/platform/LocalTimeZone.h"
#include "features/fees/presentation/FeesPage.h"
#include "ui/theme/AppTheme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QTabWidget>
#include <QTest>
#include <QThreadPool>
#include <cstdio>

namespace {

constexpr double kTargetMb = 150;
using schoolserver::startServerProcess;

// ---- the client

double megabytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

// Settled: no request in flight and no answer being turned into rows, for half a second.
bool settle(const DioClient& client) {
    QElapsedTimer quiet;
    quiet.start();
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < 60000) {
        QTest::qWait(20);
        const bool busy = !client.findChildren<QNetworkReply*>().isEmpty() ||
                          QThreadPool::globalInstance()->activeThreadCount() > 0;
        if (busy)
            quiet.restart();
        else if (quiet.elapsed() >= 500)
            return true;
    }
    return false;
}

void report(const char* step, bool settled) {
    std::printf("%-24s RSS %7.1f MB  peak %7.1f MB%s\n", step, megabytes("VmRSS:"), megabytes("VmHWM:"),
                settled ? "" : "  (did not settle within a minute)");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const QString origin = startServerProcess();
    pinLocalTimeZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(AppTheme::lightTheme());
    report("started", true);
    {
        SchoolSession school(origin);
        AppRouter& router = appRouter();
        RouterView view(router, {});
        view.resize(1440, 900);
        view.setVisible(true);
        const auto visit = [&](const char* path) {
            router.go(QString::fromLatin1(path));
            report(path, settle(school.client));
        };
        visit("/");
        for (const char* path : {"/students", "/staff", "/classes", "/timetable", "/attendance", "/fees"})
            visit(path);
        if (auto* fees = qobject_cast<FeesPage*>(view.currentPage())) {
            for (int tab = 1; tab < fees->tabs()->count(); ++tab) {
                fees->tabs()->setCurrentIndex(tab);
                report(qPrintable(QStringLiteral("/fees tab %1").arg(tab)), settle(school.client));
            }
        }
        for (const char* path : {"/exams", "/library", "/notifications", "/"})
            visit(path);
        QTest::qWait(1000);
        const double rss = megabytes("VmRSS:");
        std::printf("RSS back on the dashboard: %.1f MB (target <= %.0f MB), peak %.1f MB\n", rss, kTargetMb,
                    megabytes("VmHWM:"));
        printLoadAverage();
    }
    return 0;
}
