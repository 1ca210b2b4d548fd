#include "features/sync_center/services/SyncCenterReads.h"
#include "support/SyncFixture.h"

#include <QScopeGuard>
#include <QTest>

// The outbox queue read without widgets, over a real encrypted store.
class SyncCenterReadsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<SyncFixture> m_f;

    // A raw statement marks no table as written, so watchers do not run again on their own.
    void renameOutbox(const char* from, const char* to) {
        const QString sql =
            QStringLiteral("ALTER TABLE %1 RENAME TO %2;").arg(QLatin1String(from), QLatin1String(to));
        awaitTask(m_f->database.transaction(
            [&sql](DatabaseSession& session) { session.connection().execute(sql); }));
    }

private Q_SLOTS:
    void initTestCase() { m_f = std::make_unique<SyncFixture>(); }
    void init() { m_f->reset(); }
    void cleanupTestCase() { m_f.reset(); }

    // The queue is read at once and again after every write to the outbox.
    void theQueueIsReadAndFollowsWrites() {
        m_f->queue(QStringLiteral("ExamMarksBulk"));
        m_f->queue(QStringLiteral("ExamMarksBulk"));
        SyncCenterReads reads(&m_f->database);
        reads.watchQueue();
        QVERIFY(reads.queue()->isReading());
        QTRY_VERIFY(reads.queue()->isCurrent());
        QCOMPARE(knownCount(*reads.queue()), std::optional<int>(2));
        m_f->queue(QStringLiteral("ExamMarksBulk"));
        QTRY_COMPARE(knownCount(*reads.queue()), std::optional<int>(3));
    }

    // A queue that cannot be read fails, never as an empty queue; watching again reads it anew.
    void aFailedReadIsNoEmptyQueue() {
        m_f->queue(QStringLiteral("r-1"));
        renameOutbox("sync_outbox_table", "sync_outbox_away");
        auto restore = qScopeGuard([this] { renameOutbox("sync_outbox_away", "sync_outbox_table"); });
        SyncCenterReads reads(&m_f->database);
        reads.watchQueue();
        QTRY_COMPARE(reads.queue()->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(reads.queue()->failure()->kind, ReadFailureKind::Local);
        QCOMPARE(knownCount(*reads.queue()), std::nullopt);

        restore.dismiss();
        renameOutbox("sync_outbox_away", "sync_outbox_table");
        reads.watchQueue();
        QTRY_VERIFY(reads.queue()->isCurrent());
        QCOMPARE(knownCount(*reads.queue()), std::optional<int>(1));
    }

    void withoutTheStoreTheReadFails() {
        SyncCenterReads reads(nullptr);
        reads.watchQueue();
        QCOMPARE(reads.queue()->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(reads.queue()->failure()->kind, ReadFailureKind::Local);
        QCOMPARE(reads.queue()->failureReason(),
                 QStringLiteral("The local store is not available on this computer."));
    }
};

QTEST_GUILESS_MAIN(SyncCenterReadsTest)
#include "tst_SyncCenterReads.moc"
