/*
 * Checks how notification and announcement JSON becomes model objects and how those are written
 * back, with no window or server involved. Literal JSON texts are parsed, handed to fromJson, and
 * the resulting fields are compared. The cases draw a line between input that is filled in with a
 * default (a missing key), input that is left empty (an unreadable date) and input that is refused
 * with JsonFormatError (a value of the wrong type). Functions ending in _data supply rows for the
 * test of the same name, which runs once per row.
 */
#include "core/utils/JsonReader.h"
#include "features/notifications/data/models/InAppNotificationModel.h"
#include "features/notifications/data/models/SchoolAnnouncementModel.h"

#include <QTest>

using Json = nlohmann::ordered_json;

class TestNotificationModels : public QObject {
    Q_OBJECT

private slots:
    // The flag and the status text are kept apart: is_read false beside status READ gives isRead
    // false while status stays "READ". Only when is_read is missing or null does the status decide
    // the flag, so "{}" ends as UNREAD and not read.
    void readState_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("isRead");
        QTest::addColumn<QString>("status");
        QTest::newRow("status READ") << R"({"status":"READ"})" << true << "READ";
        QTest::newRow("is_read wins") << R"({"status":"READ","is_read":false})" << false << "READ";
        QTest::newRow("neither") << "{}" << false << "UNREAD";
        QTest::newRow("null is_read falls back") << R"({"status":"READ","is_read":null})" << true << "READ";
    }
    void readState() {
        QFETCH(QString, body);
        const auto model = InAppNotificationModel::fromJson(Json::parse(body.toStdString()));
        QTEST(model.isRead, "isRead");
        QTEST(model.status, "status");
    }

    void notificationFields() {
        const auto model = InAppNotificationModel::fromJson(Json::parse(
            R"({"id":42,"title":"Fees due","message":"Pay","reference_id":9,"created_at":"2026-03-01T08:00:00Z",
                "read_at":"not a date","action_url":"/fees"})"));
        // Ids may arrive as numbers and are held as text, so 42 becomes "42" and reference_id 9
        // becomes "9".
        QCOMPARE(model.id, QStringLiteral("42"));
        QCOMPARE(model.referenceId, std::optional<QString>(QStringLiteral("9")));
        QVERIFY(!model.referenceType);
        QCOMPARE(model.priority, QStringLiteral("NORMAL"));
        QVERIFY(!model.readAt);
        QVERIFY(model.createdAt);
        // QDateTime's equality compares instants, so the comparison below would also pass for a
        // local time naming the same moment. The time spec therefore needs its own check.
        QCOMPARE(model.createdAt->timeSpec(), Qt::UTC);
        QCOMPARE(*model.createdAt, QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC));
        QCOMPARE(model.actionUrl, std::optional<QString>(QStringLiteral("/fees")));

        // A time without "Z" or an offset is taken as local time.
        const auto local =
            InAppNotificationModel::fromJson(Json::parse(R"({"created_at":"2026-03-01T08:00:00"})"));
        QCOMPARE(local.createdAt->timeSpec(), Qt::LocalTime);
        // 13:00 at +05:00 is 13 - 5 = 08:00 UTC, the same instant as in the first case.
        const auto offset =
            InAppNotificationModel::fromJson(Json::parse(R"({"created_at":"2026-03-01T13:00:00+05:00"})"));
        QCOMPARE(*offset.createdAt, QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC));
    }

    // Nothing is converted for these keys: the text "true" is no flag and the number 12 is no
    // title. One such value fails the whole record.
    void notificationWrongTypes_data() {
        QTest::addColumn<QString>("body");
        QTest::newRow("title a number") << R"({"title":12})";
        QTest::newRow("message a bool") << R"({"message":true})";
        QTest::newRow("is_read a text") << R"({"is_read":"true"})";
        QTest::newRow("priority a number") << R"({"priority":1})";
        QTest::newRow("reference_type a number") << R"({"reference_type":1})";
    }
    void notificationWrongTypes() {
        QFETCH(QString, body);
        QVERIFY_THROWS_EXCEPTION(JsonFormatError,
                                 InAppNotificationModel::fromJson(Json::parse(body.toStdString())));
    }

    void notificationRoundTrip() {
        const auto model = InAppNotificationModel::fromJson(Json::parse(
            R"({"id":"n1","title":"T","message":"M","reference_type":"FEE","priority":"HIGH","status":"UNREAD",
                "is_read":false,"created_at":"2026-03-01T08:00:00.250Z"})"));
        const Json json = model.toJson();
        // Comparing the dumped text pins the key order as well as the values, since ordered_json
        // keeps insertion order. Fields absent from the input, such as read_at, are written as
        // null, and the milliseconds (.250) must survive.
        QCOMPARE(
            QString::fromStdString(json.dump()),
            QStringLiteral(
                R"({"id":"n1","title":"T","message":"M","reference_type":"FEE","reference_id":null,)"
                R"("priority":"HIGH","status":"UNREAD","is_read":false,"read_at":null,"action_url":null,)"
                R"("created_at":"2026-03-01T08:00:00.250Z"})"));
        QCOMPARE(InAppNotificationModel::fromJson(json), model);

        // copyWith changes the flag and the status together and leaves the title alone. Equality
        // has to take the read state into account, or the last check would fail.
        const auto read = model.copyWith(true, QStringLiteral("READ"));
        QVERIFY(read.isRead);
        QCOMPARE(read.status, QStringLiteral("READ"));
        QCOMPARE(read.title, model.title);
        QVERIFY(!(read == model));
    }

    // Missing flags do not share one default: is_active and send_in_app start as true,
    // is_published and the other channels as false.
    void announcementDefaults() {
        const auto a = SchoolAnnouncementModel::fromJson(Json::parse(R"({"id":1,"school":7})"));
        QCOMPARE(a.id, QStringLiteral("1"));
        QCOMPARE(a.school, std::optional<QString>(QStringLiteral("7")));
        QVERIFY(!a.branch);
        QVERIFY(!a.isPublished);
        QVERIFY(a.isActive);
        QVERIFY(a.sendInApp);
        QVERIFY(!a.sendEmail && !a.sendSms && !a.sendPush);
        QCOMPARE(a.targetType, QStringLiteral("ALL"));
        QCOMPARE(a.priority, QStringLiteral("NORMAL"));
        QCOMPARE(SchoolAnnouncementModel::fromJson(a.toJson()), a);
    }

    void announcementPinned_data() {
        QTest::addColumn<QString>("priority");
        QTest::addColumn<bool>("pinned");
        QTest::newRow("URGENT") << "URGENT" << true;
        QTest::newRow("HIGH") << "HIGH" << true;
        // Pinning compares the priority with case, so "High" is not the same as "HIGH".
        QTest::newRow("High") << "High" << false;
        QTest::newRow("NORMAL") << "NORMAL" << false;
    }
    void announcementPinned() {
        QFETCH(QString, priority);
        SchoolAnnouncementModel a;
        a.priority = priority;
        QTEST(a.isPinned(), "pinned");
    }

    void announcementWrongTypes() {
        QVERIFY_THROWS_EXCEPTION(JsonFormatError,
                                 SchoolAnnouncementModel::fromJson(Json::parse(R"({"is_active":1})")));
        QVERIFY_THROWS_EXCEPTION(JsonFormatError,
                                 SchoolAnnouncementModel::fromJson(Json::parse(R"({"branch_name":3})")));
        // An unreadable date leaves the field empty without failing.
        QVERIFY(!SchoolAnnouncementModel::fromJson(Json::parse(R"({"publish_at":"soon"})")).publishAt);
    }
};

// The models need no widgets, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestNotificationModels)
#include "tst_NotificationModels.moc"
