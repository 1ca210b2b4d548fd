// The notifications page with a full inbox. Targets: 5,000 notifications and 500 announcements
// from the fake backend into the page, answer to first paint, under 150 ms; one read toggle under
// 16 ms, repainting one row rather than rebuilding the list. A plain QListView of 5,000 strings
// runs beside them for scale.
#include "core/di/ServiceLocator.h"
#include "core/platform/LocalTimeZone.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "features/notifications/presentation/NotificationListModel.h"
#include "features/notifications/presentation/NotificationsPage.h"
#include "features/notifications/services/NotificationReads.h"
#include "support/BackendClient.h"

#include <QApplication>
#include <QListView>
#include <QSignalSpy>
#include <QStringListModel>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kNotifications = 5000;
constexpr int kAnnouncements = 500;

QByteArray inbox() {
    QByteArrayList rows;
    for (int i = 0; i < kNotifications; ++i)
        rows << R"({"id":"n)" + QByteArray::number(i) + R"(","title":"Notification )" +
                    QByteArray::number(i) +
                    R"(","message":"Fee voucher for March is ready to collect","is_read":)" +
                    (i % 2 ? "true" : "false") + R"(,"created_at":"2026-03-05T08:07:00Z"})";
    return "[" + rows.join(',') + "]";
}

QByteArray board() {
    QByteArrayList rows;
    for (int i = 0; i < kAnnouncements; ++i)
        rows
            << R"({"id":"a)" + QByteArray::number(i) + R"(","title":"Circular )" + QByteArray::number(i) +
                   R"(","message":"The school stays closed on Monday for the public holiday; classes resume on Tuesday.","priority":")" +
                   (i % 7 ? "NORMAL" : "HIGH") + R"(","publish_at":"2026-03-04T22:00:00Z"})";
    return R"({"results":[)" + rows.join(',') + "]}";
}

struct Backend {
    BackendClient net;
    Backend() {
        net.backend.on("GET", "/api/v1/notifications/", FakeResponse::json(200, inbox()));
        net.backend.on("GET", "/api/v1/notifications/announcements/", FakeResponse::json(200, board()));
        net.backend.on("POST", "/api/v1/notifications/n1/read/", FakeResponse::json(200, "{}"));
        DioClient* client = &net.client;
        ServiceLocator::instance().reset();
        ServiceLocator::instance().registerLazySingleton<NotificationsRemoteRepository>(
            [client] { return std::make_unique<NotificationsRemoteRepository>(*client); });
    }
};

std::unique_ptr<NotificationsPage> loadedPage(int tab) {
    auto page = std::make_unique<NotificationsPage>(
        new NotificationReads(slIfRegistered<NotificationsRemoteRepository>()));
    page->resize(1200, 800);
    page->show();
    QSignalSpy finished(page.get(), &NotificationsPage::loadFinished);
    finished.wait(10000);
    page->tabBar()->setCurrentIndex(tab);
    page->repaint();
    return page;
}

// From the page's creation (its load starts at once) to the first paint of the loaded list; the
// transfer is on the loopback and counts too.
void BM_NotificationsPageLoadToFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        auto page = loadedPage(int(state.range(0)));
        benchmark::DoNotOptimize(page.get());
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NotificationsPageLoadToFirstPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One press of a row's toggle and the repaint it causes.
void BM_NotificationToggle(benchmark::State& state) {
    auto page = loadedPage(1);
    QWidget* viewport = page->notificationList()->viewport();
    for (auto _ : state) {
        page->toggleRead(1); // read <-> unread: the unread step is local, the read step posts
        QApplication::sendPostedEvents();
        viewport->repaint(page->notificationList()->visualRect(page->notifications()->index(1)));
    }
    state.counters["rows"] = page->notifications()->rowCount();
}
BENCHMARK(BM_NotificationToggle)->Unit(benchmark::kMicrosecond);

void BM_PlainListOfStringsFirstPaint(benchmark::State& state) {
    QStringList strings;
    for (int i = 0; i < kNotifications; ++i)
        strings << QStringLiteral("Notification %1").arg(i);
    for (auto _ : state) {
        QStringListModel model(strings);
        QListView view;
        view.setModel(&model);
        view.resize(1200, 800);
        view.show();
        view.repaint();
    }
}
BENCHMARK(BM_PlainListOfStringsFirstPaint)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    pinLocalTimeZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto backend = std::make_unique<Backend>();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ServiceLocator::instance().reset();
    backend.reset();
    return 0;
}
