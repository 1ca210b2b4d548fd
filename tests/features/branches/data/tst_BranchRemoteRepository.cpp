/*
 * Checks how the repository finds a school's campuses by asking three backend paths in a fixed
 * order until one gives a usable list. Each test prepares answers on a fake backend, awaits the
 * read and compares the campus names with the paths that were requested. The cases separate three
 * outcomes: a list with active campuses ends the search, lists without any give an empty result,
 * and no list at all is a failure. Tenant headers, timeouts and abandoned reads are covered as
 * well.
 */
#include "core/network/ReadState.h"
#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"
#include "support/LateAnswer.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {
// These aliases stand for the order in which the repository asks. The expected path lists below
// are built from them, so a change of order in the repository has to be repeated here.
const QString& kFirst = backend_path::kTenantsBranches;
const QString& kSecond = backend_path::kBranches;
const QString& kThird = backend_path::kCampuses;

QStringList names(const QList<CampusBranchModel>& branches) {
    QStringList list;
    for (const auto& branch : branches)
        list << branch.name;
    return list;
}
} // namespace

class BranchRemoteRepositoryTest : public QObject {
    Q_OBJECT

    struct Fixture : RepositoryFixture<BranchRemoteRepository> {
        // Paths come in the order in which the backend recorded them, so comparing the list checks
        // sequence and number of requests together.
        QStringList pathsAsked() const {
            QStringList paths;
            for (const RecordedRequest& request : backend.requests())
                paths << request.path;
            return paths;
        }
    };

private Q_SLOTS:
    // Each row gives one answer per path, also for paths that must not be reached. The last column
    // says how many are asked: 1 means that the first answer was enough, and 3 that the search
    // went to the end.
    void fallbackChain_data() {
        QTest::addColumn<QList<FakeResponse>>("answers"); // first, second, third path
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("pathsAsked");

        const auto ok = [](const char* body) { return FakeResponse::json(200, body); };
        const FakeResponse notFound = FakeResponse::json(404, R"({"detail":"Not found."})");
        QTest::newRow("first path answers")
            << QList<FakeResponse>{ok(R"([{"id":"1","name":"North"},{"id":"2","name":"South"}])"), notFound,
                                   notFound}
            << QStringList{"North", "South"} << 1;
        QTest::newRow("empty array moves on")
            << QList<FakeResponse>{ok("[]"), ok(R"({"results":[{"name":"Results"}]})"), notFound}
            << QStringList{"Results"} << 2;
        // Inactive campuses are removed before a path is judged. The first answer shrinks from one
        // row to none and counts as empty; the second shrinks from two rows to "Live" and ends the
        // search.
        QTest::newRow("all inactive moves on; inactive rows dropped")
            << QList<FakeResponse>{ok(R"([{"name":"Old","is_active":false}])"),
                                   ok(R"([{"name":"Live"},{"name":"Closed","is_active":false}])"), notFound}
            << QStringList{"Live"} << 2;
        // A list is accepted bare or under "results", but not under "data", so "Hidden" must not
        // turn up.
        QTest::newRow("data key is no list") << QList<FakeResponse>{ok(R"({"data":[{"name":"Hidden"}]})"),
                                                                    notFound, ok(R"([{"name":"Third"}])")}
                                             << QStringList{"Third"} << 3;
        // One bad row spoils the whole answer: "Good" is not salvaged from beside the 5, and the
        // next path is asked.
        QTest::newRow("a non-object row discredits the path")
            << QList<FakeResponse>{ok(R"([{"name":"Good"}, 5])"), ok(R"([{"name":"Second"}])"), notFound}
            << QStringList{"Second"} << 2;
        QTest::newRow("201 is not 200")
            << QList<FakeResponse>{FakeResponse::json(201, R"([{"name":"Created"}])"),
                                   ok(R"([{"name":"Two"}])"), notFound}
            << QStringList{"Two"} << 2;
        QTest::newRow("empty body and invalid JSON move on")
            << QList<FakeResponse>{ok(""), ok("{not json"), ok(R"({"results":[{"name":"Last"}]})")}
            << QStringList{"Last"} << 3;
        // Two paths did answer with a list, so the result is a true "no campuses" and not an
        // error, even though the last path returns 404. Compare noListAnywhereFails(), where no
        // path gives a list.
        QTest::newRow("lists everywhere, no active campus")
            << QList<FakeResponse>{ok("[]"), ok(R"([{"name":"Closed","is_active":false}])"), notFound}
            << QStringList{} << 3;
    }
    // QTEST compares with the named column of the current row. The expected paths are the first n
    // of the three, n being the number of requests made: with 2 requests they are kFirst and
    // kSecond.
    void fallbackChain() {
        QFETCH(QList<FakeResponse>, answers);
        Fixture f;
        f.backend.on("GET", kFirst, answers.at(0));
        f.backend.on("GET", kSecond, answers.at(1));
        f.backend.on("GET", kThird, answers.at(2));
        const QList<CampusBranchModel> branches = awaitTask(f.repository.getBranches());
        QTEST(names(branches), "expected");
        QTEST(int(f.backend.requests().size()), "pathsAsked");
        QCOMPARE(f.pathsAsked(), (QStringList{kFirst, kSecond, kThird}.mid(0, f.backend.requests().size())));
    }

    // The slow answer would be a valid list if it came in time, so "Late" in the result would show
    // that the timeout had not cut it off. A timeout has to count like any other failed path and
    // let the third one be asked.
    void timeoutOnSecondPathStillReachesThird() {
        Fixture f;
        f.client.setTimeouts(quickTimeouts());
        FakeResponse slow = FakeResponse::json(200, R"([{"name":"Late"}])");
        slow.delay = kPastTheQuickTimeout;
        f.backend.on("GET", kFirst, FakeResponse::json(404, "{}"));
        f.backend.on("GET", kSecond, slow);
        f.backend.on("GET", kThird,
                     FakeResponse::json(200, R"({"results":[{"id":"c1","name":"Harbor Campus"}]})"));
        const QList<CampusBranchModel> branches =
            awaitTask(f.repository.getBranches(QStringLiteral("school-9")));
        QCOMPARE(names(branches), QStringList{"Harbor Campus"});
        QCOMPARE(branches.first().id, QStringLiteral("c1"));
    }

    // The school is named in the headers alone; the empty query string shows that it is not added
    // to the address too.
    void schoolIdGoesInBothHeaders() {
        Fixture f;
        f.backend.on("GET", kFirst, FakeResponse::json(200, R"([{"name":"A"}])"));
        awaitTask(f.repository.getBranches(QStringLiteral("d227fb46")));
        const RecordedRequest request = f.backend.requests().first();
        QCOMPARE(request.header("X-School-ID"), QStringLiteral("d227fb46"));
        QCOMPARE(request.header("X-Tenant-ID"), QStringLiteral("d227fb46"));
        QVERIFY(request.rawQuery.isEmpty());
    }

    // An empty school id has to leave the headers out altogether, not send them with an empty
    // value.
    void noSchoolIdSendsNoTenantHeaders() {
        Fixture f;
        f.backend.on("GET", kFirst, FakeResponse::json(200, R"([{"name":"A"}])"));
        awaitTask(f.repository.getBranches(QString()));
        const RecordedRequest request = f.backend.requests().first();
        QVERIFY(!request.headers.contains("x-school-id"));
        QVERIFY(!request.headers.contains("x-tenant-id"));
    }

    // A read given up while a source is on its way (another school was signed in) asks no later
    // source under the school it named.
    void aReadGivenUpAsksNoFurtherSource() {
        Fixture f;
        f.backend.on("GET", kFirst, FakeResponse::json(404, R"({"detail":"Not found."})"));
        f.backend.on("GET", kSecond, FakeResponse::json(200, R"([{"id":11,"name":"Harbor Campus"}])"));
        // The gate holds back the first answer so that the read can be given up at a known moment.
        // It has to be set before the read starts, and the test waits until the request has
        // arrived there before calling forget().
        const int gate = f.backend.hold([](const RecordedRequest& r) { return r.path == kFirst; });
        ReadState<QList<CampusBranchModel>> campuses;
        BranchRemoteRepository* repository = &f.repository;
        QCoro::Task<bool> reading = campuses.read([repository](ReadToken read) {
            return repository->getBranches(QStringLiteral("42"), std::move(read));
        });
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);

        campuses.forget();
        f.backend.release(gate);
        // The abandoned read reports false. Since the first answer is a 404 and the second path
        // has a good list ready, only the withdrawn token keeps the repository from going on to
        // kSecond.
        QVERIFY(!awaitTask(std::move(reading)));
        QCOMPARE(f.pathsAsked(), QStringList{kFirst});
    }

    // No path answered with a list: the read failed, and is not passed off as "no campuses".
    void noListAnywhereFails_data() {
        QTest::addColumn<bool>("unreachable");
        QTest::newRow("errors and no list") << false;
        QTest::newRow("server unreachable") << true;
    }
    // The three answers fail in different ways: 404, 500, and a 200 whose body is null and
    // therefore no list. In the second row the server is made unreachable after they are set up,
    // so none of them arrives. Both rows must throw, because an empty list would read as a school
    // without campuses.
    void noListAnywhereFails() {
        QFETCH(bool, unreachable);
        Fixture f;
        f.backend.on("GET", kFirst, FakeResponse::json(404, R"({"detail":"Not found."})"));
        f.backend.on("GET", kSecond, FakeResponse::json(500, "{}"));
        f.backend.on("GET", kThird, FakeResponse::json(200, "null"));
        if (unreachable)
            f.makeServerUnreachable();
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(f.repository.getBranches()));
    }
};

// No widgets are involved, so a QCoreApplication is enough; it still supplies the event loop that
// the network calls need.
QTEST_GUILESS_MAIN(BranchRemoteRepositoryTest)
#include "tst_BranchRemoteRepository.moc"
