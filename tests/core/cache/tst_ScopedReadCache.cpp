/*
 * Checks which writes ScopedReadCacheImpl accepts and under which key it files them. An accepted
 * write lands under a key joined from tenant, branch, user and resource; a refused one throws and
 * must leave the cache empty. Resource approval comes before the check for empty segments, and the
 * two failures have different exception types, which lets the tests tell which check fired.
 */
#include "core/cache/ScopedReadCacheImpl.h"
#include "core/errors/AppException.h"

#include <QTest>

using namespace std::chrono_literals;

class TestScopedReadCache : public QObject {
    Q_OBJECT

private slots:
    void writesUnderScopedKey();
    void refusesUnapprovedResources_data();
    void refusesUnapprovedResources();
    void refusesEmptySegments_data();
    void refusesEmptySegments();
    void invalidateAllEmptiesTheCache();
};

namespace {
// A fixed clock makes expiry times exact: a 120 s lifetime written at 09:00:00 expires at
// 09:02:00.
const QDateTime now(QDate(2026, 3, 1), QTime(9, 0));
ScopedReadCacheImpl makeCache() {
    return ScopedReadCacheImpl([] { return now; });
}
} // namespace

void TestScopedReadCache::writesUnderScopedKey() {
    auto cache = makeCache();
    cache.write("t1", "b1", "u1", "subjects", QStringLiteral("first"), 60s);
    // Same four key parts as the first write, so it replaces both payload and expiry. The third
    // write differs only in its branch and gets its own entry, which makes two entries from three
    // writes.
    cache.write("t1", "b1", "u1", "subjects", QStringLiteral("second"), 120s);
    cache.write("t1", "b2", "u1", "subjects", QStringLiteral("other branch"), 60s);

    QCOMPARE(cache.size(), 2);
    const CacheEntry* entry = cache.entry("orvo_cache_t1_b1_u1_subjects");
    QVERIFY(entry);
    QCOMPARE(entry->payload.toString(), QStringLiteral("second"));
    QCOMPARE(entry->expiresAt, now.addSecs(120));
    QCOMPARE(cache.entry("orvo_cache_t1_b2_u1_subjects")->payload.toString(), QStringLiteral("other branch"));
}

void TestScopedReadCache::refusesUnapprovedResources_data() {
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("branch");
    // Approval is case-sensitive: a capital letter is enough to have a name refused.
    QTest::newRow("capitalised") << "Subjects"
                                 << "b1";
    QTest::newRow("financial") << "fee_receipts"
                               << "b1";
    // This row breaks both rules. If the segments were checked first, std::invalid_argument would
    // come instead of the SecurityException the test catches.
    QTest::newRow("approval checked before the empty branch") << "attendance_live"
                                                              << "";
}

void TestScopedReadCache::refusesUnapprovedResources() {
    QFETCH(QString, resource);
    QFETCH(QString, branch);
    auto cache = makeCache();
    try {
        cache.write("t1", branch, "u1", resource, 1, 60s);
        // Reached only if the write was accepted. An exception of another type passes the catch
        // below and fails the test too.
        QFAIL("no exception");
    } catch (const SecurityException& error) {
        QCOMPARE(
            error.message(),
            QStringLiteral("Resource \"%1\" is not approved for local caching under ORVO Phase 13 security "
                           "guidelines. Financial records, live attendance, credentials, and full PII sets "
                           "must remain online-only.")
                .arg(resource));
    }
    QCOMPARE(cache.size(), 0);
}

void TestScopedReadCache::refusesEmptySegments_data() {
    QTest::addColumn<QString>("tenant");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("user");
    QTest::newRow("tenant") << ""
                            << "b"
                            << "u";
    QTest::newRow("branch") << "t"
                            << ""
                            << "u";
    QTest::newRow("user") << "t"
                          << "b"
                          << "";
}

void TestScopedReadCache::refusesEmptySegments() {
    QFETCH(QString, tenant);
    QFETCH(QString, branch);
    QFETCH(QString, user);
    auto cache = makeCache();
    // The resource here is an approved one, so the write gets past the approval check and fails on
    // the empty segment.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             cache.write(tenant, branch, user, "school_profile", 1, 60s));
    QCOMPARE(cache.size(), 0);
    // The key builder refuses empty segments by itself, without a cache instance.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             ScopedReadCache::buildScopedKey(tenant, branch, user, "x"));
}

void TestScopedReadCache::invalidateAllEmptiesTheCache() {
    auto cache = makeCache();
    // One entry per approved resource under the same tenant, branch and user, so the count of 4
    // also pins the length of the approved list and shows that the resource name keeps keys apart.
    for (const QString& resource : ApprovedCacheResources::all())
        cache.write("t", "b", "u", resource, resource, 1h);
    QCOMPARE(cache.size(), 4);
    cache.invalidateAll();
    QCOMPARE(cache.size(), 0);
}

QTEST_GUILESS_MAIN(TestScopedReadCache)
#include "tst_ScopedReadCache.moc"
