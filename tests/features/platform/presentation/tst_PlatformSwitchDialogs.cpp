/*
 * Drives school and campus switching end to end: the switch functions, the tenants directory and
 * the campus picker run over a signed-in session and a fake backend. A switch goes from
 * PlatformSwitchDialogs through the AuthBloc found in the service locator to the session and
 * secure storage, and its outcome is read back from the session, the store and the snack bar.
 * Gates on the backend hold chosen requests so that a test can act in the middle of a switch or a
 * read. The locator is shared by the whole process, so tests reset it, and widgets must be gone
 * before the state machine they use.
 */
#include "core/cache/ScopedReadCacheImpl.h"
#include "core/di/ServiceLocator.h"
#include "core/network/SchoolMismatch.h"
#include "core/network/WriteOutcome.h"
#include "features/attendance/data/repositories/AttendanceRemoteRepository.h"
#include "features/auth/AuthTestFixture.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/auth/domain/SignedInSchool.h"
#include "features/auth/services/BiometricAuthService.h"
#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/fees/services/PaymentCollector.h"
#include "features/fees/services/PaymentIntentRegistry.h"
#include "features/fees/services/TransactionOutcomeVerifier.h"
#include "features/library/data/repositories/LibraryRemoteRepository.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "features/platform/data/repositories/PlatformTenantRepository.h"
#include "features/platform/presentation/CampusPickerDialog.h"
#include "features/platform/presentation/PlatformSwitchDialogs.h"
#include "features/platform/presentation/TenantsDirectoryDialog.h"
#include "features/platform/services/TenantReads.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/BackendPaths.h"
#include "support/LaterRequest.h"
#include "support/MemorySecureStore.h"
#include "ui/school/SchoolScope.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/SnackBar.h"

#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {

const QString& kTenantsPath = backend_path::kSubscriptionsPlatformTenants;
// The campus sources in the order they are asked.
const QString& kFirstCampusSource = backend_path::kTenantsBranches;
const QString& kSecondCampusSource = backend_path::kBranches;
const QString& kThirdCampusSource = backend_path::kCampuses;

// The identity stack over the fake backend with its state machine in the service locator, signed in
// from the cached profile (school "s1" / "North School" / "NS").
struct SwitchFixture : AuthFixture {
    ScopedReadCacheImpl cache;
    // Built on the storage of the AuthFixture base, which is complete before any member here is
    // initialised.
    BiometricAuthService biometrics{storage};
    QWidget window;
    AuthBloc* blocInstance = nullptr;

    SwitchFixture() {
        // The locator outlives a single test, so registrations left by an earlier one are cleared
        // before this fixture adds its own.
        ServiceLocator::instance().reset();
        // The state machine is created at the first lookup and borrows the fixture's repository,
        // cache and biometrics, which is why the destructor empties the locator while those
        // members still exist.
        ServiceLocator::instance().registerLazySingleton<AuthBloc>(
            [this] { return std::make_unique<AuthBloc>(*repository, cache, biometrics); });
        window.resize(1300, 860);
        window.show();
        setOnline(true);
        backend.on("POST", "/api/v1/auth/login/", FakeResponse::json(200, signInAnswer()));
        // awaitTask runs the sign-in to its end, so once the constructor returns there is a
        // session for tenant() to read. Connectivity and the login answer have to be set up before
        // this line.
        awaitTask(bloc().handle(LoginSubmitted{QStringLiteral("asha"), QStringLiteral("pw")}));
    }
    ~SwitchFixture() {
        // Snack bars and dialogs go first, then the state machine, then the stack under it.
        qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        // Objects already passed to deleteLater() wait for an event loop that will not run again
        // here, so their deletion is forced now, while the state machine still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ServiceLocator::instance().reset();
    }

    AuthBloc& bloc() { return sl<AuthBloc>(); }
    // Reads the current session at each call, so a check made after a switch sees the new school.
    // Call it again rather than keep the reference across a switch, and only while someone is
    // signed in.
    const Tenant& tenant() { return bloc().session()->tenant; }
    // Kept out of the constructor so that a test can also run the directory with no tenant
    // repository registered, as the first part of directoryKeepsRowsWhenReadFails does.
    void serveTenants() {
        ServiceLocator::instance().registerLazySingleton<PlatformTenantRepository>(
            [this] { return std::make_unique<PlatformTenantRepository>(client); });
    }
    void serveBranches() {
        ServiceLocator::instance().registerLazySingleton<BranchRemoteRepository>(
            [this] { return std::make_unique<BranchRemoteRepository>(client); });
    }
    // The directory's reader, given the tenant repository when one is served.
    static TenantReads* tenantReads() { return new TenantReads(slIfRegistered<PlatformTenantRepository>()); }
};

// A session whose school switches take a while, and fail for the schools in `refused`.
class SlowSwitchRepository final : public AuthRepository {
public:
    AuthSession session;
    // Ids of the schools whose switch throws; fill it before the switch is started.
    QSet<QString> refused;
    // Counts switches begun, refused ones included, because it goes up before the wait. A switch
    // turned away earlier by the caller leaves it unchanged.
    int switchCalls = 0;

    SlowSwitchRepository() {
        session.user.email = QStringLiteral("ops@platform.test");
        session.tenant =
            TenantModel(QStringLiteral("s1"), QStringLiteral("North School"), QStringLiteral("NS"));
        session.access = QStringLiteral("token");
    }
    QCoro::Task<AuthSession> login(QString, QString) override { co_return session; }
    QCoro::Task<std::optional<AuthSession>> getCurrentSession() override { co_return session; }
    QCoro::Task<AuthSession> switchTenant(TenantModel tenant) override {
        ++switchCalls;
        // A refused school takes 40 ms and an accepted one 120 ms. The wait hands control back to
        // the event loop, which is what makes it possible to ask for a second switch while the
        // first is still running.
        auto sleepForTask = QCoro::sleepFor(refused.contains(tenant.id) ? 40ms : 120ms);
        co_await std::move(sleepForTask);
        // Thrown before the session is touched, so after a refusal the repository still holds the
        // previous school.
        if (refused.contains(tenant.id))
            throw std::runtime_error("school refused");
        session.tenant = std::move(tenant);
        co_return session;
    }
    QCoro::Task<> logout() override { co_return; }
    QCoro::Task<bool> hasOfflineCredentials() override { co_return false; }
    QCoro::Task<std::optional<QString>> getCachedOfflineUsername() override { co_return std::nullopt; }
};

// Joins ready-made JSON objects into the list answer: no rows give {"results": []}. The single
// arg() call replaces only the marker of this template, so a "%2" inside a row is left as it is.
QString tenantsBody(const QStringList& rows) {
    return QStringLiteral(R"({"results": [%1]})").arg(rows.join(QLatin1Char(',')));
}

// The three values go in with one arg() call, which does not look for markers in text it has just
// inserted: the code "SCH-%2" stays "SCH-%2", where chained calls would put a later value into it.
// The values are not escaped, so they must not contain quotes or backslashes.
QString tenantRow(const QString& id, const QString& name, const QString& code) {
    return QStringLiteral(R"({"id": "%1", "name": "%2", "tenant_code": "%3", "students_in_use": 12,
                              "display_storage": "3.1 MB"})")
        .arg(id, name, code);
}

// Parses each text on its own, so every entry must be one complete JSON object; malformed text
// throws and ends the test.
QList<PlatformTenantItem> rows(const QStringList& json) {
    QList<PlatformTenantItem> items;
    for (const QString& row : json)
        items.append(PlatformTenantItem::fromJson(nlohmann::ordered_json::parse(row.toStdString())));
    return items;
}

// Keeps the order of the items, so comparing the result checks the sorting of the rows as well as
// their presence.
QStringList names(const QList<PlatformTenantItem>& items) {
    QStringList list;
    for (const PlatformTenantItem& item : items)
        list.append(item.name);
    return list;
}

} // namespace

class TestPlatformSwitchDialogs : public QObject {
    Q_OBJECT

private slots:
    void schoolSwitchConfirmsAfterTheSessionHasTheSchool();
    void failedSchoolSwitchKeepsPreviousSchool();
    void campusSwitchKeepsTheSchool();
    void writesStartedDuringASwitchNeverLeave();
    void writesLeaveOnlyUnderTheSchoolTheyWereMadeFor_data();
    void writesLeaveOnlyUnderTheSchoolTheyWereMadeFor();
    void withoutStateMachineOnlyConfirms();
    void quickSwitchesEachGetTheirOwnOutcome();
    void directoryShowsInitialRowsThenLiveList();
    void directoryFiltersLocallyAndQueriesServerOnEnter();
    void directoryKeepsRowsWhenReadFails();
    void directoryMarksActiveSchoolAndSwitches();
    void directoryChipsSchoolStatesAndSwitchesOnlyIntoUsableOnes();
    void directoryShortensLongNamesWithAnEllipsis();
    void campusPickerListsCampusesAndSwitches();
    void campusPickerSaysTheCampusesWereNotRead_data();
    void campusPickerSaysTheCampusesWereNotRead();
    void campusPickerClosedGivesItsReadUp();
};

void TestPlatformSwitchDialogs::schoolSwitchConfirmsAfterTheSessionHasTheSchool() {
    SwitchFixture f;
    // Attached after the fixture has signed in, so the sign-in's own state changes are not counted
    // and the single one expected below belongs to the switch.
    QSignalSpy states(&f.bloc(), &AuthBloc::stateChanged);
    const bool switched =
        awaitTask(PlatformSwitchDialogs::switchSchool(&f.window, "SS", "t2", "South School"));
    QVERIFY(switched);
    QCOMPARE(states.size(), 1);
    // No campus was named in the switch, so the new session stands on the whole school: campus id
    // "ALL" with its display name.
    QCOMPARE(f.tenant(), Tenant({"t2", "South School", "SS", QStringLiteral("ALL"),
                                 QStringLiteral("All Campuses (HQ)")}));
    // The stored id is checked beside the session, because both have to move to the new school
    // together.
    QCOMPARE(f.read("orvo_tenant_id"), std::optional<QString>("t2"));
    SnackBar* bar = SnackBar::current(&f.window);
    QVERIFY(bar);
    QCOMPARE(bar->message(), QStringLiteral("Active school switched to South School (SS)"));
    QCOMPARE(bar->kind(), SnackBar::Kind::Success);
}

void TestPlatformSwitchDialogs::failedSchoolSwitchKeepsPreviousSchool() {
    SwitchFixture f;
    // Makes the store refuse the write of the offline profile, so the switch fails while saving
    // and not at the server.
    f.store.failingWrites.insert(QStringLiteral("orvo_offline_profile_json"));
    const bool switched =
        awaitTask(PlatformSwitchDialogs::switchSchool(&f.window, "SS", "t2", "South School"));
    QVERIFY(!switched);
    QCOMPARE(f.tenant().id, QStringLiteral("s1"));
    // The stored id must still be the old one as well; a session on "s1" beside a stored "t2"
    // would be a half-finished switch.
    QCOMPARE(f.read("orvo_tenant_id"), std::optional<QString>("s1"));
    SnackBar* bar = SnackBar::current(&f.window);
    QVERIFY(bar);
    QCOMPARE(bar->kind(), SnackBar::Kind::Error);
    // The start and the end of the message are checked apart, because the reason between them
    // comes from the failure itself. The end names the school that stays active, not the one asked
    // for.
    QVERIFY2(bar->message().startsWith(QLatin1String("Could not switch to South School: ")),
             qPrintable(bar->message()));
    QVERIFY(bar->message().endsWith(QLatin1String("North School stays active.")));
}

void TestPlatformSwitchDialogs::campusSwitchKeepsTheSchool() {
    SwitchFixture f;
    QVERIFY(awaitTask(PlatformSwitchDialogs::switchCampus(&f.window, QStringLiteral("b9"), "West Campus")));
    // The first three values are those of the signed-in school; only the campus id and its name
    // have changed.
    QCOMPARE(f.tenant(),
             Tenant({"s1", "North School", "NS", QStringLiteral("b9"), QStringLiteral("West Campus")}));
    QCOMPARE(SnackBar::current(&f.window)->message(),
             QStringLiteral("Active campus switched to West Campus"));

    // The shell's whole-school choice carries no campus id at all.
    QVERIFY(awaitTask(PlatformSwitchDialogs::switchCampus(&f.window, std::nullopt, "All Campuses (HQ)")));
    // An absent id is kept as absent and is not turned into the "ALL" that a school switch sets.
    QCOMPARE(f.tenant().branchId, std::nullopt);
    QCOMPARE(f.tenant().branchName, std::optional<QString>("All Campuses (HQ)"));

    f.store.failingWrites.insert(QStringLiteral("orvo_offline_profile_json"));
    QVERIFY(!awaitTask(PlatformSwitchDialogs::switchCampus(&f.window, QStringLiteral("b9"), "West Campus")));
    // The failed switch to "b9" must leave the campus of the last successful one, which was the
    // whole school with no id, and not the earlier "b9".
    QCOMPARE(f.tenant().branchId, std::nullopt);
    QCOMPARE(SnackBar::current(&f.window)->kind(), SnackBar::Kind::Error);
}

namespace {
// The repositories of every kind of online write, over one client.
struct Writers {
    // The repositories are built from the parameter, and the member reference keeps the same
    // client for marks() and for plain reads. The client has to outlive this object.
    explicit Writers(DioClient& client)
        : client(client)
        , fees(client)
        , library(client)
        , notices(client)
        , students(client)
        , registers(client) {}
    DioClient& client;
    FeeRemoteRepository fees;
    LibraryRemoteRepository library;
    NotificationsRemoteRepository notices;
    StudentRemoteRepository students;
    AttendanceRemoteRepository registers;

    // A marks sheet, as the outbox sends one.
    QCoro::Task<ApiResponse> marks() {
        RequestOptions request;
        request.method = QStringLiteral("POST");
        request.path = QStringLiteral("/examinations/marks/bulk/");
        request.body = nlohmann::ordered_json{{"marks", nlohmann::ordered_json::array()}};
        return client.request(std::move(request));
    }
};

// The write was held back by the switch, and is told so.
void heldBySwitch(const SchoolMismatch& refused) {
    QCOMPARE(refused.reason(), SchoolMismatch::Reason::switching);
    // The exception goes through the same translation that gives a write's result and wording, so
    // both the "not sent" result and the text for the user are checked.
    const WriteFailure told = writeFailureOf(std::make_exception_ptr(refused));
    QCOMPARE(told.result, WriteResult::notSent);
    QVERIFY2(told.failure.message.contains("being switched"), qPrintable(told.failure.message));
}
} // namespace

// From the switch's check until the session holds the new school (here a profile read the server
// is slow to answer), no write of any kind leaves: each is refused in words, nothing reaches the
// server, and pages hold their write controls disabled. Once the switch has ended, writes go again.
void TestPlatformSwitchDialogs::writesStartedDuringASwitchNeverLeave() {
    SwitchFixture f;
    // The page, its scope and the button are declared after the fixture and are therefore
    // destroyed before it, in reverse order. Each has left its parent by the time the fixture
    // deletes the window's children, so nothing on the stack is deleted through a parent.
    QWidget page(&f.window);
    SchoolScope scope(&page);
    QPushButton save(QStringLiteral("Save"), &page);
    scope.holdWrites({&save});
    // Drops the sign-in's login POST from the record, which would otherwise fail the check below
    // that nothing but GET reached the server.
    f.backend.clearRequests();
    // Requests to a path ending in "/auth/me/" stop at this gate, which freezes the switch at its
    // profile read until the gate is released.
    const int gate =
        f.backend.hold([](const RecordedRequest& request) { return request.path.endsWith("/auth/me/"); });
    // A QCoro task starts running when it is called, so the switch is under way before anything
    // awaits it. The next line turns the event loop until its profile read has arrived at the
    // gate.
    QCoro::Task<bool> switching = PlatformSwitchDialogs::switchSchool(&f.window, "SS", "t2", "South School");
    QTRY_COMPARE(f.backend.waitingAt(gate), 1);
    QVERIFY(!save.isEnabled());

    Writers w(f.client);
    const CreatePaymentRequest payment{
        QStringLiteral("41"), Money::fromMinor(150000), PaymentMethod::cash, {}, {}};
    heldBySwitch(awaitFailure<SchoolMismatch>(w.fees.recordPayment(payment, QStringLiteral("pay-1"))));
    heldBySwitch(awaitFailure<SchoolMismatch>(w.library.issueBook(QStringLiteral("7"), QStringLiteral("12"),
                                                                  QDateTime::currentDateTime().addDays(14),
                                                                  {}, QStringLiteral("loan-1"))));
    heldBySwitch(awaitFailure<SchoolMismatch>(
        w.library.returnBook(QStringLiteral("88"), QStringLiteral("GOOD"), {}, QStringLiteral("ret-1"))));
    heldBySwitch(awaitFailure<SchoolMismatch>(w.notices.sendAnnouncement(
        QStringLiteral("Sports day"), QStringLiteral("Friday"), QStringLiteral("normal"),
        QStringLiteral("all"), QStringLiteral("ann-1"))));
    heldBySwitch(awaitFailure<SchoolMismatch>(
        w.students.createStudent(nlohmann::ordered_json{{"first_name", "Sara"}}, QStringLiteral("stu-1"))));
    heldBySwitch(awaitFailure<SchoolMismatch>(w.marks()));
    // This write names "s1", which is still the school of the session, and is refused all the
    // same: during a switch a matching school is not enough.
    heldBySwitch(awaitFailure<SchoolMismatch>(
        w.registers.markBulkAttendance(QStringLiteral("2026-03-16"), nlohmann::ordered_json::array(),
                                       QStringLiteral("att-1"), QStringLiteral("s1"))));
    // Reads are allowed through, the switch's own among them; the first request with another
    // method fails the test with its method and path.
    for (const RecordedRequest& request : f.backend.requests())
        QVERIFY2(request.method == QLatin1String("GET"), qPrintable(request.method + ' ' + request.path));

    f.backend.release(gate);
    QVERIFY(awaitTask(std::move(switching)));
    QCOMPARE(f.tenant().id, QStringLiteral("t2"));
    QVERIFY(save.isEnabled()); // no page reload here to settle it: the switch's end lets it go
    // The path refused above is given an answer only now, so the 201 at the end shows that the
    // same kind of write reaches the server once the switch is over.
    f.backend.on("POST", "/api/v1/examinations/marks/bulk/", FakeResponse::json(201, R"({"saved":0})"));
    RequestOptions after;
    after.method = QStringLiteral("POST");
    after.path = QStringLiteral("/examinations/marks/bulk/");
    QCOMPARE(awaitTask(f.client.request(std::move(after))).statusCode, 201);
}

namespace {
// One value for each row of the data-driven test; writeAfterARead() turns it into the matching
// call.
enum class WriteKind { payment, loan, bookReturn, announcement, newStudent, studentChange };

// A write as a desk or dialog makes it: bound to the school signed in when it begins, sent after a
// read it needs first. The payment is the collector's own, which reads the invoice's payments.
// Throws the write's failure.
QCoro::Task<> writeAfterARead(Writers& w, PaymentCollector& collector, WriteKind kind) {
    // Taken before the first co_await, while the old school is still signed in. Read after the
    // wait it would name the new school, and the write would no longer count as made for another
    // one.
    const std::optional<QString> madeFor = signedInSchoolId();
    if (kind == WriteKind::payment) {
        const CreatePaymentRequest payment{
            QStringLiteral("41"), Money::fromMinor(150000), PaymentMethod::cash, QStringLiteral("R-7"), {}};
        // The collector gets the school as a plain text, empty if nobody is signed in, and does
        // its own read of the invoice's payments, so no extra read is needed on this branch.
        QCoro::Task<CollectionResult> collecting = collector.collect(madeFor.value_or(QString()), payment);
        const CollectionResult result = co_await std::move(collecting);
        // The collector reports a refusal as a result and not as an exception. Its message is
        // thrown here so that the caller can await a failure for every kind, and any other result
        // throws a different text that the caller's comparison will not match.
        if (result.kind != CollectionResult::Kind::refused)
            throw std::runtime_error("the payment was not refused");
        throw std::runtime_error(result.message.toStdString());
    }
    QCoro::Task<ApiResponse> reading = w.client.get(QStringLiteral("/library/dashboard/"));
    co_await std::move(reading);
    const nlohmann::ordered_json student{{"first_name", "Sara"}, {"last_name", "Khan"}};
    switch (kind) {
    // Not reached, since the payment branch above ends in a throw either way; it is here so that
    // the switch names every kind.
    case WriteKind::payment:
        break;
    // As in the cases below, madeFor goes in as the last argument and ties the write to the school
    // noted at the start, whichever school is active by the time the request is built.
    case WriteKind::loan: {
        QCoro::Task<BookIssue> issuing = w.library.issueBook(QStringLiteral("7"), QStringLiteral("12"),
                                                             QDateTime::currentDateTime().addDays(14), {},
                                                             QStringLiteral("loan-1"), madeFor);
        co_await std::move(issuing);
        break;
    }
    case WriteKind::bookReturn: {
        QCoro::Task<> returning = w.library.returnBook(QStringLiteral("88"), QStringLiteral("GOOD"), {},
                                                       QStringLiteral("ret-1"), madeFor);
        co_await std::move(returning);
        break;
    }
    case WriteKind::announcement: {
        QCoro::Task<SchoolAnnouncementModel> publishing = w.notices.sendAnnouncement(
            QStringLiteral("Sports day"), QStringLiteral("Friday"), QStringLiteral("NORMAL"),
            QStringLiteral("ALL"), QStringLiteral("ann-1"), madeFor);
        co_await std::move(publishing);
        break;
    }
    case WriteKind::newStudent: {
        QCoro::Task<StudentRemoteModel> enrolling =
            w.students.createStudent(student, QStringLiteral("stu-1"), madeFor);
        co_await std::move(enrolling);
        break;
    }
    case WriteKind::studentChange: {
        QCoro::Task<StudentRemoteModel> changing =
            w.students.updateStudent(QStringLiteral("305"), student, QStringLiteral("stu-2"), madeFor);
        co_await std::move(changing);
        break;
    }
    }
}
} // namespace

// Lets the test table carry the enum as a column type. The macro has to stand outside any
// namespace and before the first use of the type in addColumn().
Q_DECLARE_METATYPE(WriteKind)

void TestPlatformSwitchDialogs::writesLeaveOnlyUnderTheSchoolTheyWereMadeFor_data() {
    QTest::addColumn<WriteKind>("kind");
    QTest::newRow("payment") << WriteKind::payment;
    QTest::newRow("loan") << WriteKind::loan;
    QTest::newRow("book return") << WriteKind::bookReturn;
    QTest::newRow("announcement") << WriteKind::announcement;
    QTest::newRow("new student") << WriteKind::newStudent;
    QTest::newRow("student change") << WriteKind::studentChange;
}

// A write begun under one school whose request is built only after a whole switch to another has
// ended never leaves: nothing reaches the server, and the user is told it was not sent because the
// school changed.
void TestPlatformSwitchDialogs::writesLeaveOnlyUnderTheSchoolTheyWereMadeFor() {
    QFETCH(WriteKind, kind);
    SwitchFixture f;
    // This read serves five of the kinds; the payments list on the next line is what the collector
    // reads for the payment.
    f.backend.on("GET", "/api/v1/library/dashboard/", FakeResponse::json(200, R"({"total_books": 120})"));
    f.backend.on("GET", "/api/v1/fees/payments/", FakeResponse::json(200, R"({"count": 0, "results": []})"));
    f.backend.clearRequests();
    Writers w(f.client);
    // The collector works with the registry, the verifier and the fee repository, so it is
    // declared last and is destroyed before them.
    PaymentIntentRegistry intents(f.storage);
    TransactionOutcomeVerifier verifier(f.client);
    PaymentCollector collector(w.fees, intents, verifier);
    // Holds the write's own read but lets everything under "/auth/" pass. Without that exception
    // the switch would wait at the same gate, and the test could not complete it first.
    const int gate = f.backend.hold([](const RecordedRequest& request) {
        return request.method == QLatin1String("GET") && !request.path.contains(QLatin1String("/auth/"));
    });
    QCoro::Task<> writing = writeAfterARead(w, collector, kind);
    // The write is now stopped at its read with "s1" noted as its school, which is the state the
    // switch has to meet.
    QTRY_COMPARE(f.backend.waitingAt(gate), 1);

    QVERIFY(awaitTask(PlatformSwitchDialogs::switchSchool(&f.window, "SS", "t2", "South School")));
    QCOMPARE(f.tenant().id, QStringLiteral("t2"));
    // Released only after the session has moved to "t2", so that anything the write does next
    // happens under the other school.
    f.backend.release(gate);

    QString told;
    if (kind == WriteKind::payment) {
        // A refused payment arrives as the message that writeAfterARead() threw, while the other
        // kinds arrive as a SchoolMismatch that has yet to be translated. Both must come to the
        // same words below.
        told = QString::fromStdString(awaitFailure<std::runtime_error>(std::move(writing)).what());
    } else {
        // The read the write waited for was on its way when the switch ended: it was given up.
        const SchoolMismatch refused = awaitFailure<SchoolMismatch>(std::move(writing));
        QCOMPARE(refused.reason(), SchoolMismatch::Reason::givenUp);
        const WriteFailure outcome = writeFailureOf(std::make_exception_ptr(refused));
        QCOMPARE(outcome.result, WriteResult::notSent);
        told = outcome.failure.message;
    }
    QCOMPARE(told, QStringLiteral(
                       "The active school changed before the request was sent, so nothing was sent to the "
                       "server."));
    // The switch may talk to the "/auth/" routes with any method, so those are passed over;
    // anywhere else a request that is not a GET would be the write getting out.
    for (const RecordedRequest& request : f.backend.requests())
        QVERIFY2(request.method == QLatin1String("GET") || request.path.contains(QLatin1String("/auth/")),
                 qPrintable(request.method + ' ' + request.path));
}

void TestPlatformSwitchDialogs::withoutStateMachineOnlyConfirms() {
    // With the locator empty there is no AuthBloc to ask, so both switches count as done and
    // merely show their confirmation. No fixture is used, since it would register one.
    ServiceLocator::instance().reset();
    QWidget window;
    window.resize(800, 600);
    window.show();
    QVERIFY(
        awaitTask(PlatformSwitchDialogs::switchSchool(&window, "SCH-000002", "2", "Cedar Private School")));
    QCOMPARE(SnackBar::current(&window)->message(),
             QStringLiteral("Active school switched to Cedar Private School (SCH-000002)"));
    QVERIFY(awaitTask(PlatformSwitchDialogs::switchCampus(&window, std::nullopt, "All Campuses (HQ)")));
    QCOMPARE(SnackBar::current(&window)->message(),
             QStringLiteral("Active campus switched to All Campuses (HQ)"));
}

void TestPlatformSwitchDialogs::quickSwitchesEachGetTheirOwnOutcome() {
    ServiceLocator::instance().reset();
    SlowSwitchRepository sessions;
    sessions.refused.insert(QStringLiteral("t2"));
    MemorySecureStore store;
    SecureStorageService storage(store);
    ScopedReadCacheImpl cache;
    BiometricAuthService biometrics(storage);
    // Captures the locals by reference, so the locator has to be emptied at the end of the test,
    // before they go out of scope.
    ServiceLocator::instance().registerLazySingleton<AuthBloc>(
        [&] { return std::make_unique<AuthBloc>(sessions, cache, biometrics); });
    AuthBloc& bloc = sl<AuthBloc>();
    // Loads the session from getCurrentSession(), which puts "s1" in place; without it there would
    // be no school to switch away from.
    awaitTask(bloc.handle(CheckAuthStatusRequested{}));
    QWidget window;
    window.resize(900, 600);
    window.show();

    // The first switch is refused by the session after a while; the second, asked meanwhile, must
    // neither run nor be told the first one's failure.
    QCoro::Task<bool> first = PlatformSwitchDialogs::switchSchool(&window, "SS", "t2", "South School");
    QCoro::Task<bool> second = PlatformSwitchDialogs::switchSchool(&window, "WS", "t3", "West School");
    // The second task is awaited first on purpose. It is turned away while the first is still in
    // its 40 ms wait, so its message can be read before the first one's failure takes its place in
    // the snack bar.
    QVERIFY(!awaitTask(std::move(second)));
    QCOMPARE(
        SnackBar::current(&window)->message(),
        QStringLiteral("Another school or campus switch is still running; try again when it has finished."));
    QVERIFY(!awaitTask(std::move(first)));
    QVERIFY(
        SnackBar::current(&window)->message().startsWith(QLatin1String("Could not switch to South School")));
    // Two switches were asked for and one reached the repository, so the second was stopped before
    // any work was done for it.
    QCOMPARE(sessions.switchCalls, 1);
    QCOMPARE(bloc.session()->tenant.id, QStringLiteral("s1"));

    // Once it has ended, the next switch runs and reports its own success.
    QVERIFY(awaitTask(PlatformSwitchDialogs::switchSchool(&window, "WS", "t3", "West School")));
    QCOMPARE(SnackBar::current(&window)->message(),
             QStringLiteral("Active school switched to West School (WS)"));
    QCOMPARE(bloc.session()->tenant.id, QStringLiteral("t3"));

    // Widgets go first and the state machine after them, the same order as in the fixture's
    // destructor, and both while the repository and cache on the stack still exist.
    qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    ServiceLocator::instance().reset();
}

void TestPlatformSwitchDialogs::directoryShowsInitialRowsThenLiveList() {
    SwitchFixture f;
    f.serveTenants();
    FakeResponse live = FakeResponse::json(
        200, tenantsBody({tenantRow("t1", "Aspen", "SCH-1"), tenantRow("t2", "Birch", "SCH-2"),
                          tenantRow("t3", "Cedar", "SCH-3")})
                 .toUtf8());
    // Leaves time to check the given rows and the loading text before the server's list replaces
    // them.
    live.delay = 150ms;
    f.backend.on("GET", kTenantsPath, live);

    auto* dialog = new TenantsDirectoryDialog(&f.window, f.tenantReads(),
                                              rows({tenantRow("i1", "Initial Row", "SCH-%2")}));
    dialog->open();
    QPointer<TenantsDirectoryDialog> guard(dialog);
    // The rows handed to the dialog are there at once, without waiting for the read.
    QCOMPARE(names(dialog->shownRows()), QStringList{"Initial Row"});
    QCOMPARE(dialog->rowWidgets().first()->findChild<QLabel*>(QStringLiteral("tenantDetail"))->text(),
             QStringLiteral("SCH-%2 · 0 students · 0.0 MB")); // a "%2" in the code stays text
    QVERIFY(dialog->isLoading());
    QCOMPARE(dialog->subtitleText(), QStringLiteral("Fetching institutional tenants from live server..."));
    QVERIFY(!dialog->refreshButton()->isEnabled());

    QTRY_VERIFY(!dialog->isLoading());
    // The live list replaces the given row and is not added to it: "Initial Row" is gone and three
    // rows remain.
    QCOMPARE(names(dialog->shownRows()), (QStringList{"Aspen", "Birch", "Cedar"}));
    QCOMPARE(dialog->rowWidgets().size(), 3);
    QCOMPARE(
        dialog->subtitleText(),
        QStringLiteral("3 school tenant instances configured on Vantora SaaS · Tap any school to switch"));
    // Opening asks for the whole list, with no query string at all and so no empty "q" either.
    QCOMPARE(f.backend.requestsTo("GET", kTenantsPath).first().rawQuery, QString());
    dialog->reject();
}

void TestPlatformSwitchDialogs::directoryFiltersLocallyAndQueriesServerOnEnter() {
    SwitchFixture f;
    f.serveTenants();
    // The answer depends on the query: without "q" the three schools come back, with one a fourth
    // school that is not among them. A row named "Lane Academy" can therefore only come from a
    // search on the server.
    f.backend.on("GET", kTenantsPath, [](const RecordedRequest& request) {
        const QString q = request.queryValue(QStringLiteral("q"));
        if (q.isEmpty())
            return FakeResponse::json(200, tenantsBody({tenantRow("t1", "Aspen Hills", "SCH-000001"),
                                                        tenantRow("t2", "Birch Lane", "SCH-000002"),
                                                        tenantRow("t3", "Cedar Park", "XY-7")})
                                               .toUtf8());
        return FakeResponse::json(200, tenantsBody({tenantRow("t4", "Lane Academy", "SCH-000004")}).toUtf8());
    });
    auto* dialog = new TenantsDirectoryDialog(&f.window, f.tenantReads(), {});
    dialog->open();
    QTRY_COMPARE(dialog->shownRows().size(), 3);
    // Taken as the baseline, so that the check after typing compares with it and does not rely on
    // how many reads opening takes.
    const int readsAfterOpening = f.backend.count("GET", kTenantsPath);

    // Typing filters by name or code in any case, and asks the server nothing.
    QLineEdit* search = dialog->searchField();
    QTest::keyClicks(search, "LANE");
    // "LANE" is found in the name "Birch Lane"; "xy-" further down is found in the code "XY-7" of
    // Cedar Park, which has nothing like it in its name.
    QCOMPARE(names(dialog->shownRows()), QStringList{"Birch Lane"});
    QCOMPARE(
        dialog->subtitleText(),
        QStringLiteral("1 school tenant instance configured on Vantora SaaS · Tap any school to switch"));
    search->clear();
    QTest::keyClicks(search, "xy-");
    QCOMPARE(names(dialog->shownRows()), QStringList{"Cedar Park"});
    QCOMPARE(f.backend.count("GET", kTenantsPath), readsAfterOpening);
    QVERIFY(dialog->clearButton()->isVisibleTo(dialog));

    // Blanks alone filter nothing, but a missing school names them in the empty text.
    search->clear();
    QTest::keyClicks(search, "  ");
    QCOMPARE(dialog->shownRows().size(), 3);
    QTest::keyClicks(search, "zz");
    // The text is quoted as typed, with its two leading blanks, and not in a trimmed form.
    QCOMPARE(dialog->emptyText(), QStringLiteral("No schools matching \"  zz\""));

    // Enter asks the server with the text; the filter still applies to its answer.
    search->clear();
    QTest::keyClicks(search, "lane");
    QTest::keyClick(search, Qt::Key_Return);
    // Until the answer arrives the local filter still shows "Birch Lane", so the check has to
    // retry. "Lane Academy" contains "lane" and so passes the filter, which stays in force.
    QTRY_COMPARE(names(dialog->shownRows()), QStringList{"Lane Academy"});
    QCOMPARE(f.backend.requestsTo("GET", kTenantsPath).last().queryValue("q"), QStringLiteral("lane"));

    // Clear empties the query and reads the whole list again.
    QTest::mouseClick(dialog->clearButton(), Qt::LeftButton);
    QCOMPARE(dialog->searchQuery(), QString());
    QTRY_COMPARE(dialog->shownRows().size(), 3);
    QCOMPARE(f.backend.requestsTo("GET", kTenantsPath).last().rawQuery, QString());
    dialog->reject();
}

void TestPlatformSwitchDialogs::directoryKeepsRowsWhenReadFails() {
    SwitchFixture f;
    // No repository: the given rows stay, marked as not current, since nothing could be read.
    auto* offline = new TenantsDirectoryDialog(&f.window, f.tenantReads(),
                                               rows({tenantRow("i1", "Initial Row", "SCH-9")}));
    offline->open();
    QTRY_VERIFY(!offline->isLoading());
    QCOMPARE(offline->shownRows().size(), 1);
    // The failure kind is Local because no request was made: there was no repository to read from.
    QCOMPARE(offline->read().failure()->kind, ReadFailureKind::Local);
    QVERIFY(offline->listState()->staleNotice()->isVisibleTo(offline));
    offline->reject();

    // A failed read keeps the rows it had, marked as not current, with no count for them.
    f.serveTenants();
    f.backend.on("GET", kTenantsPath, FakeResponse::json(500, R"({"detail": "down"})"));
    auto* dialog = new TenantsDirectoryDialog(&f.window, f.tenantReads(),
                                              rows({tenantRow("i1", "Initial Row", "SCH-9")}));
    dialog->open();
    QTRY_VERIFY(!dialog->isLoading());
    QCOMPARE(names(dialog->shownRows()), QStringList{"Initial Row"});
    QVERIFY(dialog->listState()->staleNotice()->isVisible());
    // With a row still on show there must be no text claiming that the list is empty.
    QCOMPARE(dialog->emptyText(), QString());
    // A dash stands where the number would be, since the one row kept is not a count the server
    // has confirmed.
    QCOMPARE(
        dialog->subtitleText(),
        QStringLiteral("— school tenant instances configured on Vantora SaaS · Tap any school to switch"));
    dialog->reject();

    // With no rows to keep, the failure shows with its Retry, never "No school tenants configured";
    // Retry reads again.
    auto* empty = new TenantsDirectoryDialog(&f.window, f.tenantReads(), {});
    empty->open();
    QTRY_VERIFY(!empty->isLoading());
    QCOMPARE(empty->listState()->shownPage(), static_cast<QWidget*>(empty->listState()->failedPage()));
    QCOMPARE(empty->emptyText(), QString());
    // A failed read must not be presented as a count of zero schools.
    QVERIFY(!empty->subtitleText().startsWith(QLatin1String("0 ")));
    // Replaces the failing answer, so the Retry below reads the list and the dialog moves from the
    // failure page to its rows.
    f.backend.on("GET", kTenantsPath,
                 FakeResponse::json(200, tenantsBody({tenantRow("t1", "Aspen", "SCH-1")}).toUtf8()));
    QTest::mouseClick(empty->listState()->failedPage()->retryButton(), Qt::LeftButton);
    QTRY_COMPARE(names(empty->shownRows()), QStringList{"Aspen"});
    QCOMPARE(empty->listState()->shownPage(), empty->listState()->rowsPage());
    empty->reject();
}

void TestPlatformSwitchDialogs::directoryMarksActiveSchoolAndSwitches() {
    SwitchFixture f;
    // The session's school "s1" / "NS" / "North School": recognised by id, by code in any case, or
    // by trimmed name in any case.
    auto* dialog = new TenantsDirectoryDialog(
        &f.window, f.tenantReads(),
        rows({tenantRow("s1", "Other", "X1"), tenantRow("x2", "Other", "ns"),
              tenantRow("x3", "  north school ", "X3"), tenantRow("t2", "South School", "SS")}));
    dialog->open();
    const QList<QWidget*> widgets = dialog->rowWidgets();
    QCOMPARE(widgets.size(), 4);
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(widgets.at(i)->property("active").toBool(), qPrintable(QString::number(i)));
        // A row for the active school has no switch button, so there is nothing on it to start a
        // needless switch.
        QVERIFY(!widgets.at(i)->findChild<QPushButton*>(QStringLiteral("switchButton")));
    }
    QVERIFY(!widgets.at(3)->property("active").toBool());

    // The active row does nothing; another row switches and closes the directory.
    QPointer<TenantsDirectoryDialog> guard(dialog);
    QTest::mouseClick(widgets.at(0), Qt::LeftButton);
    QVERIFY(!dialog->isFinished());
    QTest::mouseClick(widgets.at(3)->findChild<QPushButton*>(QStringLiteral("switchButton")), Qt::LeftButton);
    // The dialog is deleted by way of the event loop, and the switch finishes on its own time, so
    // the directory, the session and the message are each waited for.
    QTRY_VERIFY(!guard);
    QTRY_COMPARE(f.tenant().id, QStringLiteral("t2"));
    QTRY_COMPARE(SnackBar::current(&f.window)->message(),
                 QStringLiteral("Active school switched to South School (SS)"));
}

// A suspended or inactive school is chipped and offers no way in, by button or by row; a dormant one
// is chipped and can still be entered; a plainly active one carries no chip.
void TestPlatformSwitchDialogs::directoryChipsSchoolStatesAndSwitchesOnlyIntoUsableOnes() {
    SwitchFixture f;
    // Adds a status to a tenantRow() by inserting it before "display_storage"; the code is the id
    // in capitals, so "d1" gets "D1". None of the ids, codes or names used matches the session's
    // school, so no row is barred from switching for being the active one.
    const auto withState = [](const QString& id, const QString& name, const QString& state) {
        QString row = tenantRow(id, name, id.toUpper());
        return row.replace(QLatin1String("\"display_storage\""),
                           QStringLiteral("\"status\": \"%1\", \"display_storage\"").arg(state));
    };
    auto* dialog = new TenantsDirectoryDialog(
        &f.window, f.tenantReads(),
        rows({withState("a1", "Active School Row", "ACTIVE"), withState("d1", "Dormant Row", "DORMANT"),
              withState("s2", "Suspended Row", "SUSPENDED"), withState("i1", "Inactive Row", "INACTIVE")}));
    dialog->open();
    QPointer<TenantsDirectoryDialog> guard(dialog);
    const QList<QWidget*> widgets = dialog->rowWidgets();
    QCOMPARE(widgets.size(), 4);
    // Gives an empty text when the row has no status label, so comparing with an empty string
    // checks that a row carries no chip.
    const auto chip = [&widgets](int row) {
        const auto* label = widgets.at(row)->findChild<QLabel*>(QStringLiteral("tenantStatus"));
        return label ? label->text() : QString();
    };
    const auto canSwitch = [&widgets](int row) {
        return widgets.at(row)->findChild<QPushButton*>(QStringLiteral("switchButton")) != nullptr;
    };
    QCOMPARE(chip(0), QString());
    QVERIFY(canSwitch(0));
    QCOMPARE(chip(1), QStringLiteral("Dormant"));
    QVERIFY(canSwitch(1));
    QCOMPARE(chip(2), QStringLiteral("Suspended"));
    QVERIFY(!canSwitch(2));
    QCOMPARE(chip(3), QStringLiteral("Inactive"));
    QVERIFY(!canSwitch(3));

    // The click lands on the row itself, as the suspended school has no button. The directory must
    // stay open and the session stay on "s1".
    QTest::mouseClick(widgets.at(2), Qt::LeftButton);
    QVERIFY(guard && !dialog->isFinished());
    QCOMPARE(f.tenant().id, QStringLiteral("s1"));
    QTest::mouseClick(widgets.at(1)->findChild<QPushButton*>(QStringLiteral("switchButton")), Qt::LeftButton);
    QTRY_VERIFY(!guard);
    QTRY_COMPARE(f.tenant().id, QStringLiteral("d1"));
}

// A name wider than its row gives way with "…" and keeps the whole name in its tooltip.
void TestPlatformSwitchDialogs::directoryShortensLongNamesWithAnEllipsis() {
    SwitchFixture f;
    const QString longName = QStringLiteral(
        "The Federal Government Boys Higher Secondary School and College of Sciences Number Two Campus");
    auto* dialog = new TenantsDirectoryDialog(&f.window, f.tenantReads(),
                                              rows({tenantRow("l1", longName, "SCH-000042")}));
    dialog->open();
    const QList<QWidget*> widgets = dialog->rowWidgets();
    QCOMPARE(widgets.size(), 1);
    auto* name = widgets.first()->findChild<ElidingLabel*>(QStringLiteral("tenantName"));
    QVERIFY(name);
    // QChar(0x2026) is the single character "…". The text is cut to the width the label has been
    // given, which may be settled only after the layout has run, so the check retries.
    QTRY_VERIFY(name->shownText().endsWith(QChar(0x2026)));
    // Without its last character the shown text must be the beginning of the full name, so the cut
    // is at the end and not in the middle.
    QVERIFY(longName.startsWith(name->shownText().chopped(1)));
    QCOMPARE(name->toolTip(), longName);
    dialog->close();
}

void TestPlatformSwitchDialogs::campusPickerListsCampusesAndSwitches() {
    SwitchFixture f;
    f.serveBranches();
    f.backend.on(
        "GET", kFirstCampusSource,
        FakeResponse::json(200, R"([{"id": "b1", "name": "East Campus", "code": "EST", "city": "Multan",
                                              "branch_type": "BOARDING"},
                                             {"id": "", "name": "West Campus", "code": "WST", "city": ""}])"));
    // The cached session names "East Campus" as its campus.
    awaitTask(
        f.bloc().handle(SwitchTenantRequested{TenantModel("s1", "North School", "NS", "b1", "East Campus")}));

    PlatformSwitchDialogs::showCampusPickerDialog(&f.window);
    CampusPickerDialog* picker = nullptr;
    // The inner brackets make the assignment one condition. The lookup is repeated until the
    // picker exists, as it may appear only after the event loop has run.
    QTRY_VERIFY((picker = f.window.findChild<CampusPickerDialog*>()));
    // The three rows are the whole-school choice at index 0 and the two campuses from the answer
    // after it.
    QTRY_COMPARE(picker->rows().size(), 3);
    // The campuses are asked for under the school of the session, named in the request's header.
    QCOMPARE(f.backend.requestsTo("GET", kFirstCampusSource).first().header("X-School-ID"), QStringLiteral("s1"));
    const QList<QWidget*> pickerRows = picker->rows();
    QVERIFY(!pickerRows.at(0)->property("selected").toBool());
    QVERIFY(pickerRows.at(1)->property("selected").toBool());
    // City and branch type make up the second line when a city is given. The other campus has an
    // empty city and no type.
    QCOMPARE(pickerRows.at(1)->findChild<QLabel*>(QStringLiteral("campusSubtitle"))->text(),
             QStringLiteral("Multan · BOARDING"));
    // A campus without a city shows one line.
    QVERIFY(!pickerRows.at(2)->findChild<QLabel*>(QStringLiteral("campusSubtitle")));

    // A campus without an id is switched to by its code.
    QTest::mouseClick(pickerRows.at(2), Qt::LeftButton);
    QTRY_COMPARE(f.tenant().branchId, std::optional<QString>("WST"));
    QCOMPARE(f.tenant().branchName, std::optional<QString>("West Campus"));
    // Choosing a campus must not move the session to another school.
    QCOMPARE(f.tenant().id, QStringLiteral("s1"));
}

// Campuses that could not be read are never shown as a school without campuses: the picker offers
// the whole school, says why the campuses are missing, and reads them again on Retry.
void TestPlatformSwitchDialogs::campusPickerSaysTheCampusesWereNotRead_data() {
    QTest::addColumn<bool>("served");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::newRow("every source failing") << true << 500 << R"({"detail": "Server error"})";
    // A 200 whose body holds no list counts as a failed read too; taking it for an empty list
    // would claim that the school has no campuses.
    QTest::newRow("answers without a list") << true << 200 << R"({"detail": "ok"})";
    // Nothing is registered for this row, so its status and body are not used.
    QTest::newRow("no campus service") << false << 0 << QString();
}

void TestPlatformSwitchDialogs::campusPickerSaysTheCampusesWereNotRead() {
    QFETCH(bool, served);
    QFETCH(int, status);
    QFETCH(QString, body);
    SwitchFixture f;
    if (served) {
        f.serveBranches();
        // All three sources get the same bad answer; if one of them were left to answer well, the
        // picker could still fill its list and the failure would not show.
        for (const QString& path : {kFirstCampusSource, kSecondCampusSource, kThirdCampusSource})
            f.backend.on("GET", path, FakeResponse::json(status, body.toUtf8()));
    }
    PlatformSwitchDialogs::showCampusPickerDialog(&f.window);
    CampusPickerDialog* picker = nullptr;
    QTRY_VERIFY((picker = f.window.findChild<CampusPickerDialog*>()));
    QTRY_COMPARE(picker->listState()->state(), ListStateView::State::Failed);
    QCOMPARE(picker->listState()->shownPage(), static_cast<QWidget*>(picker->listState()->failedPage()));
    QVERIFY(!picker->read().failureReason().isEmpty());
    // The one row left is the whole-school choice, which does not depend on the read.
    QCOMPARE(picker->rows().size(), 1);
    // With the service registered the first source is asked once, without it not at all.
    QCOMPARE(f.backend.count("GET", kFirstCampusSource), served ? 1 : 0);
    // The rest tests Retry against the server, and without a campus service there is nothing for
    // it to ask.
    if (!served)
        return;

    // Only the first source is given a good answer, which is enough: the whole-school row and East
    // Campus make the two rows expected.
    f.backend.on("GET", kFirstCampusSource,
                 FakeResponse::json(200, R"([{"id": "b1", "name": "East Campus", "code": "EST"}])"));
    QTest::mouseClick(picker->listState()->failedPage()->retryButton(), Qt::LeftButton);
    QTRY_COMPARE(picker->rows().size(), 2);
    QCOMPARE(picker->listState()->shownPage(), picker->listState()->rowsPage());
}

// Closing the picker gives its read up: the source on its way is dropped and no later one is asked.
void TestPlatformSwitchDialogs::campusPickerClosedGivesItsReadUp() {
    SwitchFixture f;
    f.serveBranches();
    // A 404 here would send the read on to the second source, which is ready with a campus, so a
    // read that went on after the close would show as a request to it.
    f.backend.on("GET", kFirstCampusSource, FakeResponse::json(404, R"({"detail": "Not found."})"));
    f.backend.on("GET", kSecondCampusSource,
                 FakeResponse::json(200, R"([{"id": "b1", "name": "East Campus", "code": "EST"}])"));
    const int gate =
        f.backend.hold([](const RecordedRequest& request) { return request.path == kFirstCampusSource; });
    PlatformSwitchDialogs::showCampusPickerDialog(&f.window);
    QPointer<CampusPickerDialog> picker;
    QTRY_VERIFY((picker = f.window.findChild<CampusPickerDialog*>()));
    // Closing before the request has reached the server would test something else, so the test
    // waits until it stands at the gate.
    QTRY_COMPARE(f.backend.waitingAt(gate), 1);
    QVERIFY(picker->read().isReading());

    QTest::keyClick(picker, Qt::Key_Escape);
    QVERIFY(picker->isFinished());
    QVERIFY(!picker->read().isReading());
    // Released after the close, so that the 404 comes back to a read that has been given up.
    f.backend.release(gate);
    QTRY_VERIFY(!picker);
    // A later request is sent and awaited, so that a request to another source would have had time
    // to arrive before the counts are taken; arrived() confirms that the later one did get there.
    const SentBeforeALaterRequest sent(f.backend, f.client);
    QVERIFY(sent.arrived());
    QCOMPARE(sent.count("GET", kFirstCampusSource), 1);
    QCOMPARE(sent.count("GET", kSecondCampusSource), 0);
    QCOMPARE(sent.count("GET", kThirdCampusSource), 0);
}

// Supplies main() with the QApplication that the widgets need; the .moc include below it belongs
// to the Q_OBJECT class defined in this source file.
QTEST_MAIN(TestPlatformSwitchDialogs)
#include "tst_PlatformSwitchDialogs.moc"
