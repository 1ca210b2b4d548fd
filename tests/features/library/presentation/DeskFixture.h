#pragma once

#include "core/platform/QtGlobalKeyHook.h"
#include "core/utils/Clock.h"
#include "features/library/data/repositories/LibraryRemoteRepository.h"
#include "features/library/presentation/LibraryCirculationPage.h"
#include "features/library/services/LibraryDeskReads.h"
#include "support/BackendPaths.h"
#include "support/SessionFixture.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"

#include <QApplication>
#include <QTest>
#include <algorithm>

const QString& kCopies = backend_path::kLibraryCopies;
const QString& kMembers = backend_path::kLibraryMembers;
const QString& kIssues = backend_path::kLibraryIssues;

const QByteArray kCopyList = R"([{"id":101,"book_title":"Dune","accession_number":"ACC-1","barcode":"STX-1"},
                                 {"id":102,"book_title":"Emma","accession_number":"ACC-2","barcode":"STX-2",
                                  "status":"issued"}])";
const QByteArray kMemberList = R"([{"id":201,"member_number":"MEM-1","full_name":"Ayesha Khan"},
                                   {"id":209,"member_number":"MEM-9","status":"suspended"}])";

// A signed-in session with the library repository over the fake backend, whose library routes
// answer with two copies, two members, no loans and no fines unless a test says otherwise. Ids are
// numbers, as a server sends them.
struct DeskFixture : SessionFixture {
    QtGlobalKeyHook hook;
    // The scanner's clock: a millisecond passes at each key, so a scan stays one burst however
    // slowly a loaded machine delivers its keys.
    std::chrono::nanoseconds scannerTime{};

    DeskFixture()
        : SessionFixture(sessionFor(QStringLiteral("librarian"))) {
        ServiceLocator::instance().registerLazySingleton<LibraryRemoteRepository>(
            [this] { return std::make_unique<LibraryRemoteRepository>(client); });
        backend.on("GET", "/api/v1/library/reports/dashboard/",
                   FakeResponse::json(200, R"({"total_copies":12040,"available_copies":80,"issued_copies":40,
                                              "overdue_issues":3,"active_members":57,"outstanding_fines":12345.6})"));
        backend.on("GET", kCopies, FakeResponse::json(200, kCopyList));
        backend.on("GET", kMembers, FakeResponse::json(200, kMemberList));
        backend.on("GET", kIssues, FakeResponse::json(200, "[]"));
        backend.on("GET", "/api/v1/library/fines/", FakeResponse::json(200, "[]"));
    }

    std::unique_ptr<LibraryCirculationPage> openDesk() {
        auto page = std::make_unique<LibraryCirculationPage>(
            &hook, nullptr, [this] { return scannerTime += std::chrono::milliseconds(1); });
        page->resize(1200, 800);
        page->show();
        QApplication::setActiveWindow(page.get());
        if (!QTest::qWaitForWindowActive(page.get()))
            qWarning("desk window not active");
        settle(*page);
        return page;
    }

    // Until none of the desk's reads is on its way.
    static void settle(LibraryCirculationPage& page) {
        QVERIFY(QTest::qWaitFor([&page] {
            const QList<ReadStatus*> reads = page.reads()->all();
            return std::none_of(reads.cbegin(), reads.cend(),
                                [](ReadStatus* read) { return read->isReading(); });
        }));
    }

    // Requests to `path` whose "search" is `search`.
    int searches(const QString& path, const QString& search) const {
        int count = 0;
        for (const RecordedRequest& request : backend.requestsTo("GET", path))
            count += request.queryValue("search") == search ? 1 : 0;
        return count;
    }
};

// The empty text a desk list shows now; nothing while it shows rows, a ring or a failure.
inline QString shownEmptyText(const ListStateView* list) {
    const auto* empty = qobject_cast<const ActionEmptyState*>(list->emptyPage());
    return empty && list->shownPage() == list->emptyPage() ? empty->title() : QString();
}

// Pins the shared clock for the fixture's life.
struct PinnedClock {
    explicit PinnedClock(QDateTime now) {
        Clock::setSource([now] { return now; });
    }
    ~PinnedClock() { Clock::setSource({}); }
    PinnedClock(const PinnedClock&) = delete;
    PinnedClock& operator=(const PinnedClock&) = delete;
};
