/*
 * Starts each kind of write for one school while another is signed in, and checks that it fails
 * with a mismatch before a request goes out. The fixture puts the repositories on one shared
 * client and turns an enum value into the matching call, so a single table-driven test covers
 * them. That nothing was sent is shown by a later request on the same client, not by waiting for a
 * fixed time.
 */
#include "core/network/SchoolMismatch.h"
#include "features/library/data/repositories/LibraryRemoteRepository.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/LaterRequest.h"

#include <QTest>
#include <functional>

namespace {

// Names the write a test row stands for; Fixture::send maps it to a repository call.
enum class Write { Loan, Return, Announcement, Enrolment };

// The client belongs to the base class, which is constructed before these members, so the
// repositories can be initialised with it.
struct Fixture : BackendClient {
    LibraryRemoteRepository library{client};
    NotificationsRemoteRepository notifications{client};
    StudentRemoteRepository students{client};

    // The write begun for `school`, awaited to its end.
    QCoro::Task<> send(Write write, QString school) {
        // A new Write value needs its own case here. Without one the coroutine would end normally,
        // and the test would wait for a mismatch that never comes.
        switch (write) {
        // The braces give each case its own scope, since C++ does not allow a jump to a later case
        // past an initialised local.
        case Write::Loan: {
            auto issuing = library.issueBook(QStringLiteral("501"), QStringLiteral("77"),
                                             QDateTime(QDate(2026, 12, 31), QTime(12, 0)), QString(),
                                             QStringLiteral("key-loan"), std::move(school));
            co_await std::move(issuing);
            break;
        }
        case Write::Return: {
            auto returning = library.returnBook(QStringLiteral("4101"), QStringLiteral("good"), QString(),
                                                QStringLiteral("key-return"), std::move(school));
            co_await std::move(returning);
            break;
        }
        case Write::Announcement: {
            auto announcing = notifications.sendAnnouncement(
                QStringLiteral("Sports day"), QStringLiteral("Friday"), QStringLiteral("normal"),
                QStringLiteral("all"), QStringLiteral("key-announcement"), std::move(school));
            co_await std::move(announcing);
            break;
        }
        case Write::Enrolment: {
            nlohmann::ordered_json fields = {{"first_name", "Sara"}, {"last_name", "Khan"}};
            auto enrolling =
                students.createStudent(std::move(fields), QStringLiteral("key-enrolment"), std::move(school));
            co_await std::move(enrolling);
            break;
        }
        }
    }
};

} // namespace

// Needed for the enum to be stored in a test column, and placed outside the unnamed namespace
// because it specialises a Qt template.
Q_DECLARE_METATYPE(Write)

// A loan, a return, an announcement or an enrolment is begun for the school signed in at the press.
// Should another school be signed in by the time it leaves, it is refused here and never sent under
// that school's headers.
class WritesKeepTheirSchoolTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aWriteNeverLeavesUnderAnotherSchool_data() {
        QTest::addColumn<Write>("write");
        QTest::newRow("loan") << Write::Loan;
        QTest::newRow("return") << Write::Return;
        QTest::newRow("announcement") << Write::Announcement;
        QTest::newRow("enrolment") << Write::Enrolment;
    }
    void aWriteNeverLeavesUnderAnotherSchool() {
        QFETCH(Write, write);
        Fixture f;
        // Signs in school-10, while the write below is begun for school-9.
        awaitTask(f.storage.saveAuthTokens("acc", "ref", "school-10"));

        // The refusal has to arrive as this exception type; its reason is then checked, so a
        // mismatch for another cause does not pass.
        const SchoolMismatch refused =
            awaitFailure<SchoolMismatch>(f.send(write, QStringLiteral("school-9")));
        QCOMPARE(refused.reason(), SchoolMismatch::Reason::otherSchool);

        const SentBeforeALaterRequest later(f.backend, f.client);
        // This goes first because an empty record proves nothing unless the later request really
        // reached the backend.
        QVERIFY(later.arrived());
        QVERIFY(later.isEmpty());
    }
};

QTEST_GUILESS_MAIN(WritesKeepTheirSchoolTest)
#include "tst_WritesKeepTheirSchool.moc"
