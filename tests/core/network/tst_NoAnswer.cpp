#include "core/network/DioException.h"
#include "core/network/NoAnswer.h"
#include "core/network/ReadToken.h"

#include <QTest>

Q_DECLARE_METATYPE(DioExceptionType)

// Only a server that could not be heard counts as no answer, which readers answer from the store and
// the status bar reports as unreachable. A request this computer gave up heard nothing either, yet
// tells nothing of the server; an answer, even an error, is news of it.
class NoAnswerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyAnUnheardServerIsNoAnswer_data() {
        QTest::addColumn<DioExceptionType>("type");
        QTest::addColumn<int>("status"); // 0: no answer arrived
        QTest::addColumn<bool>("noAnswer");
        QTest::newRow("connection refused") << DioExceptionType::connectionError << 0 << true;
        QTest::newRow("connect time-out") << DioExceptionType::connectionTimeout << 0 << true;
        QTest::newRow("send time-out") << DioExceptionType::sendTimeout << 0 << true;
        QTest::newRow("receive time-out") << DioExceptionType::receiveTimeout << 0 << true;
        QTest::newRow("aborted") << DioExceptionType::cancel << 0 << false;
        QTest::newRow("certificate refused") << DioExceptionType::badCertificate << 0 << false;
        QTest::newRow("server error") << DioExceptionType::badResponse << 503 << false;
        QTest::newRow("dropped after an answer began") << DioExceptionType::connectionError << 200 << false;
    }
    void onlyAnUnheardServerIsNoAnswer() {
        QFETCH(DioExceptionType, type);
        QFETCH(int, status);
        QFETCH(bool, noAnswer);
        std::optional<ApiResponse> response;
        if (status != 0) {
            response.emplace();
            response->statusCode = status;
        }
        const DioException failure(type, QStringLiteral("failed"), RequestOptions{}, response);
        QCOMPARE(isNoAnswer(failure), noAnswer);
    }

    void aReadGivenUpIsNotNoAnswer() { QVERIFY(!isNoAnswer(ReadGivenUp())); }
};

QTEST_GUILESS_MAIN(NoAnswerTest)
#include "tst_NoAnswer.moc"
