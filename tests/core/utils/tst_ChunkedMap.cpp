/*
 * Checks that mapInChunks returns results in index order, passes an exception from the mapped
 * function on to its caller, and finishes when called from inside a full global thread pool. The
 * mapped values derive from the index, so a misplaced chunk shows as a wrong value.
 */
#include "core/utils/ChunkedMap.h"

#include <QFuture>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>
#include <stdexcept>

class TestChunkedMap : public QObject {
    Q_OBJECT

private slots:
    void resultsKeepTheirOrder_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("a part chunk at the end") << 2049;
    }
    void resultsKeepTheirOrder() {
        QFETCH(int, count);
        const QList<QString> results = mapInChunks(count, [](qsizetype at) { return QString::number(at); });
        QCOMPARE(results.size(), count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(results.at(i), QString::number(i));
    }

    void aFailureReachesTheCaller() {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, mapInChunks(5000, [](qsizetype at) {
                                     if (at == 4321)
                                         throw std::runtime_error("unreadable record");
                                     return int(at);
                                 }));
    }

    // Called from every thread of a busy pool at once, each call still ends: no caller waits for a
    // chunk that no thread took up.
    void aFullPoolStillEnds() {
        // Twice as many calls as the pool has threads, so some stay queued while the running ones
        // still need their chunks done.
        QList<QFuture<qsizetype>> calls;
        for (int i = 0; i < QThreadPool::globalInstance()->maxThreadCount() * 2; ++i)
            calls.append(QtConcurrent::run([] {
                const QList<qsizetype> results = mapInChunks(3000, [](qsizetype at) { return at * 2; });
                return results.last();
            }));
        // result() blocks until its call ends, so a deadlock would hang here. The last index is
        // 2999, and 2999 * 2 = 5998.
        for (QFuture<qsizetype>& call : calls)
            QCOMPARE(call.result(), qsizetype(5998));
    }
};

QTEST_GUILESS_MAIN(TestChunkedMap)
#include "tst_ChunkedMap.moc"
