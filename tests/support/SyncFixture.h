#pragma once

#include "app/FeatureOutboxTargets.h"
#include "core/storage/database/AppDatabase.h"
#include "core/sync/ConflictResolver.h"
#include "core/sync/PullWorker.h"
#include "core/sync/PushWorker.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/StoreRows.h"
#include "support/TestStore.h"

#include <QObject>
#include <QUuid>
#include <memory>

// A signed-in client pointed at the fake backend, a fresh encrypted store and the two workers.
struct SyncFixture : BackendClient {
    TestKeyStore keys;
    std::unique_ptr<AppDatabase> ownedDatabase = makeTestDatabase(keys, dir.path());
    AppDatabase& database = *ownedDatabase;
    ConflictResolver resolver;
    const OutboxTargets targets = featureOutboxTargets();
    PushWorker push{database, client, targets};
    PullWorker pull{database, client, resolver};

    SyncFixture() {
        awaitTask(
            storage.saveAuthTokens(QStringLiteral("acc"), QStringLiteral("ref"), QStringLiteral("school-9")));
    }

    // Back to an empty store and a backend without routes, so one fixture serves a whole test class
    // (opening an encrypted store costs a key derivation).
    void reset() {
        awaitTask(
            storage.saveAuthTokens(QStringLiteral("acc"), QStringLiteral("ref"), QStringLiteral("school-9")));
        backend.clearRoutes();
        backend.clearRequests();
        client.setTimeouts({});
        awaitTask(database.transaction([](DatabaseSession& session) {
            session.deleteWhere<SyncOutboxTableData>({});
            session.deleteWhere<StudentsTableData>({});
            session.deleteWhere<AttendanceTableData>({});
            session.deleteWhere<FeeReceiptsTableData>({});
            session.deleteWhere<ExamMarksTableData>({});
            session.deleteWhere<LibraryCirculationTableData>({});
            session.connection().execute(QStringLiteral("DELETE FROM sync_watermarks_table;"));
            session.connection().execute(QStringLiteral("DELETE FROM sync_pull_progress_table;"));
            session.connection().execute(QStringLiteral("DELETE FROM sync_outbox_tenants_table;"));
            session.connection().execute(QStringLiteral("DELETE FROM sync_outbox_recorded_table;"));
        }));
    }

    qint64 queue(const QString& target, const QString& endpoint = QStringLiteral("/exams/bulk/"),
                 const QString& payload = QStringLiteral(R"({"a":1})"),
                 const QString& entityLocalId = QStringLiteral("e-1"),
                 const QString& key = QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        return awaitTask(
            database.insert(SyncOutboxTableCompanion::insert(endpoint, entityLocalId, key, payload, target)));
    }

    std::optional<SyncOutboxTableData> outboxRow(qint64 id) {
        return awaitTask(database.selectSingleOrNone<SyncOutboxTableData>(
            Query{col::eq(QStringLiteral("id"), id), {}, {}}));
    }

    QList<SyncOutboxTableData> outbox() {
        return awaitTask(database.select<SyncOutboxTableData>(AppDatabase::allOutboxRowsQuery()));
    }

    void setOutboxStatus(qint64 id, const QString& status) {
        SyncOutboxTableCompanion change;
        change.status = status;
        awaitTask(database.updateOutboxRow(id, change));
    }
};

// A test class over one SyncFixture for all its tests, emptied before each test: opening an
// encrypted store costs a key derivation.
class SyncFixtureTest : public QObject {
    Q_OBJECT

protected:
    SyncFixture& fixture() { return *m_fixture; }

private Q_SLOTS:
    void initTestCase() { m_fixture = std::make_unique<SyncFixture>(); }
    void init() { m_fixture->reset(); }
    void cleanupTestCase() { m_fixture.reset(); }

private:
    std::unique_ptr<SyncFixture> m_fixture;
};

// A local student in the given sync state; `updatedAt` is left to the store when invalid.
inline StudentsTableCompanion localStudent(const QString& localId, const QString& syncStatus,
                                           const QDateTime& updatedAt = {}) {
    StudentsTableCompanion row = sampleStudent(localId);
    row.dateOfBirth = std::optional<QDateTime>(QDateTime(QDate(2015, 1, 2), QTime(0, 0)));
    row.syncStatus = syncStatus;
    if (updatedAt.isValid())
        row.updatedAt = updatedAt;
    return row;
}
