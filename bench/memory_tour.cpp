// Memory after a school office's tour of the application: signed in as a school administrator over
// a server holding 10,000 students, 10,000 invoices (and the receivables report over them), 5,000
// notifications and 10,000 loans, every page is opened through the router and the shell as a click
// in the sidebar opens it (the fees page with each of its tabs), left once it has loaded, and the
// tour ends back on the dashboard.
// Target: resident memory (VmRSS) at the end of the tour <= 150 MB; the peak (VmHWM) and the figure
// after each page are printed beside it.
// The server runs in a child process, so its answers do not count in the figures.
// Run: build/bench/bench_memory_tour   (or under heaptrack to see where the memory goes)

#include "SchoolAnswers.h"
#include "TimedRuns.h"
#include "app/router/AppRoutes.h"
#include "app/router/RouterView.h"
#include "core/di/ServiceLocator.h"
#include "core/platform/LocalTimeZone.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/attendance/data/repositories/AttendanceRemoteRepository.h"
#include "features/auth/domain/GuardedUserOf.h"
#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "features/examination/domain/services/ExaminationService.h"
#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/fees/presentation/FeesPage.h"
#include "features/fees/services/TransactionOutcomeVerifier.h"
#include "features/library/data/repositories/LibraryRemoteRepository.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"
#include "features/staff/data/repositories/StaffRemoteRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/FeeDeskServices.h"
#include "support/SessionFixture.h"
#include "support/TestStore.h"
#include "ui/theme/AppTheme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QTabWidget>
#include <QTest>
#include <QThreadPool>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kStudents = 10000;
constexpr int kInvoices = 10000;
constexpr int kNotifications = 5000;
constexpr int kLoans = 10000;
constexpr double kTargetMb = 150;
using Json = nlohmann::ordered_json;

// ---- the server's data, built in the child process only

Json students() {
    Json list = Json::array();
    for (int i = 0; i < kStudents; ++i) {
        const std::string n = std::to_string(i);
        list.push_back({{"id", "7b2d41c0-1f3e-4a5b-9c8d-" + std::to_string(300000000000 + i)},
                        {"admission_number", "ADM-2026-" + n},
                        {"roll_number", std::to_string(i % 60 + 1)},
                        {"first_name", "Student"},
                        {"last_name", "Number " + n},
                        {"full_name", "Student Number " + n},
                        {"email", "student" + n + "@school.test"},
                        {"phone", "+92 300 " + std::to_string(1000000 + i)},
                        {"gender", i % 2 ? "MALE" : "FEMALE"},
                        {"date_of_birth", "2012-04-15"},
                        {"current_class", "Grade " + std::to_string(i % 12 + 1)},
                        {"section_name", i % 3 ? "A" : "B"},
                        {"status", i % 20 ? "ACTIVE" : "INACTIVE"},
                        {"created_at", "2025-08-01T09:00:00Z"}});
    }
    return list;
}

Json notifications() {
    Json list = Json::array();
    for (int i = 0; i < kNotifications; ++i)
        list.push_back({{"id", "n" + std::to_string(i)},
                        {"title", "Notification " + std::to_string(i)},
                        {"message", "Fee voucher for March is ready to collect"},
                        {"is_read", i % 2 == 1},
                        {"created_at", "2026-03-05T08:07:00Z"}});
    return list;
}

QByteArray bytesOf(const Json& json) {
    return QByteArray::fromStdString(json.dump());
}

// A list answer that honours "page" and "page_size" when a read asks for pages, else the whole list.
FakeBackend::Handler pagedList(const Json& list) {
    auto whole = std::make_shared<QByteArray>(bytesOf(list));
    auto rows = std::make_shared<Json>(list);
    return [whole, rows](const RecordedRequest& request) {
        const int size = request.queryValue(QStringLiteral("page_size")).toInt();
        if (size <= 0)
            return FakeResponse::json(200, *whole);
        const int page = std::max(1, request.queryValue(QStringLiteral("page")).toInt());
        Json slice = Json::array();
        for (std::size_t i = std::size_t(page - 1) * std::size_t(size);
             i < rows->size() && i < std::size_t(page) * std::size_t(size); ++i)
            slice.push_back((*rows)[i]);
        return FakeResponse::json(200, bytesOf(slice));
    };
}

void serveSchool(FakeBackend& backend) {
    const auto get = [&backend](const char* path, FakeBackend::Handler handler) {
        backend.on("GET", QString::fromLatin1("/api/v1") + QLatin1String(path), std::move(handler));
    };
    const auto answer = [&backend](const char* path, const QByteArray& body) {
        backend.on("GET", QString::fromLatin1("/api/v1") + QLatin1String(path),
                   FakeResponse::json(200, body));
    };
    const Json bills = schoolanswers::invoices(kInvoices);
    get("/students/", pagedList(students()));
    get("/fees/invoices/", pagedList(bills));
    get("/notifications/", pagedList(notifications()));
    get("/library/issues/", pagedList(schoolanswers::loans(kLoans)));
    answer("/finance/reports/receivables/", bytesOf(Json{{"total_outstanding", "124995000.00"},
                                                         {"total_overdue", "62497500.00"},
                                                         {"total_invoices_count", kInvoices},
                                                         {"aging_0_30", "0.00"},
                                                         {"aging_31_60", "0.00"},
                                                         {"aging_61_90", "0.00"},
                                                         {"aging_over_90", "124995000.00"},
                                                         {"invoices", bills}}));
    answer("/academics/classes/",
           R"([{"id": "c7", "name": "Grade 7", "sections": [{"id": "s7b", "name": "B"}]}])");
    answer("/notifications/unread-count/", R"({"unread_count": 2500})");
    answer("/library/reports/dashboard/",
           R"({"total_copies": 12000, "available_copies": 2000, "issued_copies": 10000})");
    for (const char* empty :
         {"/fees/payments/", "/students/enrollments/", "/parents/", "/staff/", "/teachers/",
          "/academics/subjects/", "/academics/class-subjects/", "/academics/periods/",
          "/academics/academic-years/", "/academics/terms/", "/academics/timetable/",
          "/academics/approvals/pending/", "/attendance/students/", "/library/copies/", "/library/members/",
          "/library/fines/", "/notifications/announcements/", "/branches/"})
        answer(empty, "[]");
    for (const char* object : {"/academics/approvals/summary/", "/reports/dashboard/",
                               "/finance/reports/summary/", "/finance/reports/fee-collections/"})
        answer(object, "{}");
}

// Forks the server before the client starts a thread; the child answers until the parent ends.
// Returns the server's origin.
QString startServerProcess() {
    int portPipe[2];
    int lifePipe[2];
    if (pipe(portPipe) != 0 || pipe(lifePipe) != 0)
        std::abort();
    if (fork() == 0) {
        close(portPipe[0]);
        close(lifePipe[1]);
        {
            FakeBackend backend;
            serveSchool(backend);
            const int port = backend.port();
            if (write(portPipe[1], &port, sizeof port) != sizeof port)
                _exit(1);
            char byte = 0;
            while (read(lifePipe[0], &byte, 1) > 0) {
            }
        }
        _exit(0);
    }
    close(portPipe[1]);
    close(lifePipe[0]); // lifePipe[1] stays open until this process ends
    int port = 0;
    if (read(portPipe[0], &port, sizeof port) != sizeof port)
        std::abort();
    close(portPipe[0]);
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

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

struct School : SessionFixture {
    TestKeyStore keys;
    std::unique_ptr<AppDatabase> database;

    explicit School(const QString& origin)
        : SessionFixture(sessionFor(QStringLiteral("school_admin"))) {
        client.updateBaseUrl(origin + QStringLiteral("/api/v1"));
        awaitTask(storage.saveAuthTokens(QStringLiteral("token"), QStringLiteral("refresh"),
                                         QStringLiteral("t-42")));
        database = makeTestDatabase(keys, dir.path());
        provide<AcademicsRepository, AttendanceRemoteRepository, BranchRemoteRepository, FeeRemoteRepository,
                LibraryRemoteRepository, NotificationsRemoteRepository, ReportsRemoteRepository,
                StaffRemoteRepository, StudentRemoteRepository, TransactionOutcomeVerifier>();
        registerFeeDeskServices(storage);
        AppDatabase* store = database.get();
        ServiceLocator::instance().registerLazySingleton<ExaminationService>(
            [store] { return std::make_unique<ExaminationService>(*store); });
        AppRoutes::setCurrentUserProvider([]() -> std::optional<GuardedUser> {
            const AuthSession* session = ServiceLocator::instance().get<AuthBloc>().session();
            return session ? std::optional(guardedUserOf(session->user)) : std::nullopt;
        });
    }
    ~School() {
        AppRoutes::setCurrentUserProvider({});
        ServiceLocator::instance().reset();
    }
    School(const School&) = delete;
    School& operator=(const School&) = delete;

    template <typename... Repositories> void provide() {
        DioClient* shared = &client;
        (ServiceLocator::instance().registerLazySingleton<Repositories>(
             [shared] { return std::make_unique<Repositories>(*shared); }),
         ...);
    }
};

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
        School school(origin);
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
