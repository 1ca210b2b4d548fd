// The first visit of every module at a school's full size: signed in as a school administrator over
// a server holding 10,000 students (the register and the marks sheet of a class of 2,000), 10,000
// invoices, 10,000 loans and 5,000 notifications, with the encrypted local store behind the pages
// that keep data here. The dashboard is where signing in lands: the sign-in page is on screen and
// painted first, as it is when a user signs in, and its Sign In button is clicked. Every other page is
// opened through the router and the shell as a click in the sidebar opens it. From the click until the
// page has painted its rows, a 1 ms heartbeat on the UI thread measures the longest stretch it could
// not run; the rows are painted at the first paint once no request is on its way and no worker is busy.
// Target: every stretch at most 100 ms.
// The server runs in a child process, so its answers do not count in the figures.
// Run: build/bench/bench_first_visit   (three runs; the best of them is the figure)

#include "SchoolServer.h"
#include "SchoolSession.h"
#include "TimedRuns.h"
#include "app/router/RouterView.h"
#include "core/platform/LocalTimeZone.h"
#include "features/auth/presentation/LoginPage.h"
#include "ui/theme/AppTheme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPushButton>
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

// Waits until `widget` has painted once.
void awaitPainted(QWidget* widget) {
    bool painted = false;
    struct PaintSeen final : QObject {
        bool* painted;
        explicit PaintSeen(bool* seen)
            : painted(seen) {}
        bool eventFilter(QObject*, QEvent* event) override {
            *painted = *painted || event->type() == QEvent::Paint;
            return false;
        }
    } seen(&painted);
    widget->installEventFilter(&seen);
    QElapsedTimer waited;
    waited.start();
    while (!painted && waited.nsecsElapsed() < kGiveUpNs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 2);
    widget->removeEventFilter(&seen);
}

// Opens `path` as a click does (with `signIn`, clicks that button instead, which lands there) and
// waits until the page has settled.
Visit visit(AppRouter& router, const DioClient& client, UiThreadWatch& watch, const QString& path,
            QPushButton* signIn) {
    watch.start();
    if (signIn)
        signIn->click();
    else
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
        // Signed out until the Sign In click; the server accepts the same administrator then.
        awaitTask(school.bloc().handle(LogoutRequested{}));
        school.sessions.session = sessionFor(QStringLiteral("school_admin"));
        AppRouter& router = appRouter();
        RouterView view(router, {});
        view.resize(1440, 900);
        view.setVisible(true);
        auto* signInPage = view.findChild<LoginPage*>();
        if (!signInPage) {
            std::printf("the sign-in page was not shown\n");
            return 1;
        }
        awaitPainted(signInPage);
        signInPage->usernameField()->setText(QStringLiteral("admin@aspen.test"));
        signInPage->passwordField()->setText(QStringLiteral("password"));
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
            // The sign-in page goes once signed in: its button is only asked for the first visit.
            QPushButton* signIn = &page == &pages.constFirst() ? signInPage->signInButton() : nullptr;
            const Visit seen = visit(router, school.client, watch, QString::fromLatin1(path), signIn);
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
