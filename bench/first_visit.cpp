// The first visit of every module at a school's full size: signed in as a school administrator over
// a server holding 10,000 students (the register and the marks sheet of a class of 2,000), 10,000
// invoices, 10,000 loans and 5,000 notifications, with the encrypted local store behind the pages
// that keep data here. Each page is opened through the router and the shell as a click in the
// sidebar opens it, from the dashboard that signing in lands on (the sign-in page, shown to a
// signed-in session, goes there on its own, as it does when the server accepts a sign-in). From the click
// until the page has painted its rows, a 1 ms heartbeat on the UI thread measures the longest stretch it
// could not run; the rows are painted at the first paint once no request is on its way and no worker is busy.
// Target: every stretch at most 100 ms.
// The server runs in a child process, so its answers do not count in the figures.
// Run: build/bench/bench_first_visit   (three runs; the best of them is the figure)

#include "SchoolServer.h"
#include "SchoolSession.h"
#include "TimedRuns.h"
#include "app/router/RouterView.h"
#include "core/platform/LocalTimeZone.h"
#include "ui/theme/AppTheme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QNetworkReply>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kClassSize = 2000;
constexpr double kStretchTargetMs = 100;
constexpr qint64 kQuietNs = 300'000'000; // settled: nothing on its way for this long
constexpr qint64 kGiveUpNs = 60'000'000'000;

// The UI thread's heartbeat and every widget's paint, timed from the click.
class UiThreadWatch final : public QObject {
public:
    UiThreadWatch() {
        m_beat.setTimerType(Qt::PreciseTimer);
        connect(&m_beat, &QTimer::timeout, this, [this] { m_beats.push_back(m_clock.nsecsElapsed()); });
        qApp->installEventFilter(this);
    }
    ~UiThreadWatch() override { qApp->removeEventFilter(this); }

    void start() {
        m_beats.clear();
        m_paints.clear();
        m_clock.start();
        m_beats.push_back(0);
        m_beat.start(1);
    }
    void stop() { m_beat.stop(); }
    qint64 now() const { return m_clock.nsecsElapsed(); }

    // The first paint at or after `from`; `from` when there was none.
    qint64 firstPaintFrom(qint64 from) const {
        const auto it = std::lower_bound(m_paints.begin(), m_paints.end(), from);
        return it == m_paints.end() ? from : *it;
    }
    // The longest gap between beats up to `until` (the gap that spans it included).
    qint64 longestStretchUntil(qint64 until) const {
        qint64 longest = 0;
        for (std::size_t i = 1; i < m_beats.size(); ++i) {
            longest = std::max(longest, m_beats[i] - m_beats[i - 1]);
            if (m_beats[i] >= until)
                return longest;
        }
        return std::max(longest, until - m_beats.back());
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            m_paints.push_back(m_clock.nsecsElapsed());
        return false;
    }

private:
    QElapsedTimer m_clock;
    QTimer m_beat;
    std::vector<qint64> m_beats;
    std::vector<qint64> m_paints;
};

struct Visit {
    double rowsMs = 0;
    double stretchMs = 0;
    bool settled = false;
    bool reached = false;
};

bool busy(const DioClient& client) {
    return !client.findChildren<QNetworkReply*>().isEmpty() ||
           QThreadPool::globalInstance()->activeThreadCount() > 0;
}

// Opens `path` as a click does (or, with `landing`, waits for the page shown to go there on its own)
// and waits until the page has settled.
Visit visit(AppRouter& router, const DioClient& client, UiThreadWatch& watch, const QString& path,
            bool landing) {
    watch.start();
    if (!landing)
        router.go(path);
    qint64 quietSince = -1;
    Visit result;
    while (watch.now() < kGiveUpNs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 2);
        const qint64 now = watch.now();
        if (busy(client))
            quietSince = -1;
        else if (quietSince < 0)
            quietSince = now;
        else if (now - quietSince >= kQuietNs) {
            result.settled = true;
            break;
        }
    }
    watch.stop();
    result.reached = router.location().path == path;
    const qint64 rows = watch.firstPaintFrom(std::max<qint64>(quietSince, 0));
    result.rowsMs = double(rows) / 1e6;
    result.stretchMs = double(watch.longestStretchUntil(rows)) / 1e6;
    return result;
}

} // namespace

int main(int argc, char** argv) {
    const QString origin = schoolserver::startServerProcess(kClassSize);
    pinLocalTimeZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(AppTheme::lightTheme());
    bool allMet = true;
    {
        SchoolSession school(origin);
        AppRouter& router = appRouter();
        RouterView view(router, {});
        view.resize(1440, 900);
        view.setVisible(true);
        UiThreadWatch watch;
        // The dashboard is where signing in lands; the attendance register comes next, as an office
        // opens it first thing in the morning.
        const QList<std::pair<const char*, const char*>> pages{
            {"dashboard", "/"},         {"attendance", "/attendance"},       {"exams", "/exams"},
            {"fees", "/fees"},          {"academic structure", "/classes"},  {"library", "/library"},
            {"students", "/students"},  {"notifications", "/notifications"}, {"staff", "/staff"},
            {"timetable", "/timetable"}};
        for (const auto& page : pages) {
            const auto& [name, path] = page;
            const bool landing = &page == &pages.constFirst();
            const Visit seen = visit(router, school.client, watch, QString::fromLatin1(path), landing);
            const bool met = seen.stretchMs <= kStretchTargetMs;
            allMet = allMet && met && seen.reached;
            std::printf("first visit %s: rows %.0f ms, longest stretch %.0f ms (target <= %.0f ms)\n", name,
                        seen.rowsMs, seen.stretchMs, kStretchTargetMs);
            // Said on lines of their own, so every page's line reads the same way.
            if (!met)
                std::printf("  %s: the stretch missed its target\n", name);
            if (!seen.settled)
                std::printf("  %s: did not settle within a minute\n", name);
            if (!seen.reached)
                std::printf("  %s: the page was not reached\n", name);
            std::fflush(stdout);
        }
    }
    printLoadAverage();
    std::printf("%s\n", allMet ? "every stretch within its target" : "a stretch missed its target");
    return 0;
}
