/*
 * Checks how PlatformTenantItem::fromJson turns one JSON row into an item. Absent fields fall back
 * to defaults and nested objects are flattened into plain members, while a value of the wrong type
 * throws JsonFormatError. The state tests also cover isUsable(), which rests on the status worked
 * out during parsing. No backend is involved; each case parses a literal.
 */
#include "core/utils/JsonReader.h"
#include "features/platform/data/models/PlatformTenantItem.h"

#include <QTest>

using Json = nlohmann::ordered_json;

class TestPlatformTenantItem : public QObject {
    Q_OBJECT

private slots:
    void defaults() {
        const auto item = PlatformTenantItem::fromJson(Json::parse(R"({"id":5})"));
        QCOMPARE(item.id, QStringLiteral("5"));
        QCOMPARE(item.name, QStringLiteral("Unnamed School"));
        QCOMPARE(item.schoolType, QStringLiteral("General"));
        QCOMPARE(item.displayStorage, QStringLiteral("0.0 MB"));
        // Adding the counts checks them in one comparison: with no negative count, a sum of 0
        // means each one is 0.
        QCOMPARE(item.totalUsers + item.adminCount + item.staffCount + item.parentCount + item.studentCount,
                 0);
        QCOMPARE(item.studentsInUse + item.branchesInUse + item.usersInUse, 0);
    }

    void nestedShapes() {
        const auto item = PlatformTenantItem::fromJson(Json::parse(R"({
            "id":"t1","name":"Hill School","tenant_code":"HILL","school_type":"Boarding","pending_cr_count":2,
            "user_stats":{"total":50,"admins":2,"staff":10,"parents":20,"students":18},
            "storage_stats":{"display_storage":"12.5 MB","database_rows":900,"document_count":4},
            "daily_stats":{"actions_today":2.9,"avg_daily_actions_30d":3,"active_users_today":7},
            "quotas":{"students":{"current":120},"branches":{"current":2},"users":null}})"));
        QCOMPARE(item.tenantCode, QStringLiteral("HILL"));
        QCOMPARE(item.totalUsers, 50);
        QCOMPARE(item.studentCount, 18);
        // The 120 comes from quotas.students.current and is separate from the 18 in
        // user_stats.students, so the two must not be merged.
        QCOMPARE(item.studentsInUse, 120);
        QCOMPARE(item.branchesInUse, 2);
        // The users quota is null, which reads as nothing given and yields 0. A number in the same
        // place would throw, as wrongTypesFail shows for students.
        QCOMPARE(item.usersInUse, 0);
        QCOMPARE(item.displayStorage, QStringLiteral("12.5 MB"));
        // A fraction is cut off, not rounded: 2.9 becomes 2. The daily average below stays a
        // floating-point value, so 3 reads as 3.0.
        QCOMPARE(item.actionsToday, 2);
        QCOMPARE(item.avgDailyActions30d, 3.0);
        QCOMPARE(item.pendingChangeRequests, 2);
    }

    // A school is worked in unless the service holds it: dormant is usable, suspended or inactive
    // (said either way) is not.
    void stateDecidesWhetherTheSchoolIsUsable_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("usable");
        QTest::newRow("no state") << R"({})"
                                  << "ACTIVE" << true;
        QTest::newRow("dormant") << R"({"status":"DORMANT"})"
                                 << "DORMANT" << true;
        // The status keeps the case it was sent in, yet the usable check must still recognise the
        // lower-case word.
        QTest::newRow("suspended") << R"({"status":"suspended"})"
                                   << "suspended" << false;
        QTest::newRow("inactive") << R"({"status":"INACTIVE"})"
                                  << "INACTIVE" << false;
        // Without a status, is_active decides: false gives INACTIVE, while the empty row above
        // gives ACTIVE.
        QTest::newRow("not active") << R"({"is_active":false})"
                                    << "INACTIVE" << false;
        // Both fields are present and the text of status is kept, so the result is SUSPENDED and
        // not the INACTIVE that is_active alone would give.
        QTest::newRow("state wins") << R"({"is_active":false,"status":"SUSPENDED"})"
                                    << "SUSPENDED" << false;
    }
    void stateDecidesWhetherTheSchoolIsUsable() {
        QFETCH(QString, body);
        const auto item = PlatformTenantItem::fromJson(Json::parse(body.toStdString()));
        QTEST(item.status, "status");
        QTEST(item.isUsable(), "usable");
    }

    void wrongTypesFail_data() {
        QTest::addColumn<QString>("body");
        // An empty list is not taken for an empty object, even though neither holds any counts.
        QTest::newRow("user_stats a list") << R"({"user_stats":[]})";
        QTest::newRow("quota entry a number") << R"({"quotas":{"students":3}})";
        // Text is not converted to a number, even when it holds only digits.
        QTest::newRow("current a text") << R"({"quotas":{"users":{"current":"3"}}})";
        QTest::newRow("average a text") << R"({"daily_stats":{"avg_daily_actions_30d":"1.0"}})";
        QTest::newRow("row a list") << "[]";
    }
    void wrongTypesFail() {
        QFETCH(QString, body);
        // Every body is valid JSON, so the exception comes from fromJson and not from the parser.
        QVERIFY_THROWS_EXCEPTION(JsonFormatError,
                                 PlatformTenantItem::fromJson(Json::parse(body.toStdString())));
    }
};

QTEST_GUILESS_MAIN(TestPlatformTenantItem)
#include "tst_PlatformTenantItem.moc"
