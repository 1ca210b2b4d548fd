#include "core/utils/JsonReader.h"
#include "features/reports/data/models/AdminApplicationItem.h"
#include "features/reports/data/models/PlatformAuditItem.h"
#include "features/reports/data/models/PlatformOverviewModel.h"
#include "features/reports/data/models/ReportMetricsModels.h"

#include <QTest>

using Json = nlohmann::ordered_json;

class TestReportModels : public QObject {
    Q_OBJECT

private slots:
    void overview_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QList<qint64>>(
            "expected"); // total, active, dormant, suspended, support, inquiries, pending

        QTest::newRow("summary wins, root counters from root")
            << R"({"summary":{"schools":{"total":12,"active":9,"dormant":2,"suspended":1},"support_tickets":99,
                   "applications":{"pending":3,"total":10}},"support_tickets":4,"contact_inquiries":5})"
            << QList<qint64>{12, 9, 2, 1, 4, 5, 3};
        QTest::newRow("flat totals") << R"({"total_schools":7,"active_schools":6})"
                                     << QList<qint64>{7, 6, 0, 0, 0, 0, 0};
        QTest::newRow("schools total beats total_schools")
            << R"({"total_schools":7,"schools":{"total":8}})" << QList<qint64>{8, 0, 0, 0, 0, 0, 0};
        QTest::newRow("reals truncate toward zero")
            << R"({"schools":{"total":12.9,"active":-1.7}})" << QList<qint64>{12, -1, 0, 0, 0, 0, 0};
        QTest::newRow("summary not an object: root used")
            << R"({"summary":[1],"total_schools":3})" << QList<qint64>{3, 0, 0, 0, 0, 0, 0};
        QTest::newRow("applications of root when summary has none")
            << R"({"summary":{},"applications":{"pending":4}})" << QList<qint64>{0, 0, 0, 0, 0, 0, 4};
        QTest::newRow("nulls take defaults")
            << R"({"schools":null,"support_tickets":null,"applications":null})"
            << QList<qint64>{0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("empty") << "{}" << QList<qint64>{0, 0, 0, 0, 0, 0, 0};
    }
    void overview() {
        QFETCH(QString, body);
        QFETCH(QList<qint64>, expected);
        const auto m = PlatformOverviewModel::fromJson(Json::parse(body.toStdString()));
        const QList<qint64> got{m.totalSchools,       m.activeSchools,  m.dormantSchools,
                                m.suspendedSchools,   m.supportTickets, m.contactInquiries,
                                m.pendingApplications};
        QCOMPARE(got, expected);
    }

    void overviewRejectsWrongTypes_data() {
        QTest::addColumn<QString>("body");
        QTest::newRow("schools as list") << R"({"schools":[1,2]})";
        QTest::newRow("total as text") << R"({"schools":{"total":"12"}})";
        QTest::newRow("applications total as text") << R"({"applications":{"total":"3"}})";
        QTest::newRow("applications as list") << R"({"summary":{"applications":[]}})";
        QTest::newRow("support tickets as bool") << R"({"support_tickets":true})";
        QTest::newRow("root not an object") << "[1]";
    }
    void overviewRejectsWrongTypes() {
        QFETCH(QString, body);
        QVERIFY_THROWS_EXCEPTION(JsonFormatError,
                                 PlatformOverviewModel::fromJson(Json::parse(body.toStdString())));
    }

    void overviewEqualityOnSchoolCounts() {
        auto a = PlatformOverviewModel::fromJson(Json::parse(R"({"total_schools":2,"support_tickets":1})"));
        auto b = PlatformOverviewModel::fromJson(Json::parse(R"({"total_schools":2,"support_tickets":5})"));
        QVERIFY(a == b);
        QVERIFY(!(a == PlatformOverviewModel{}));
    }

    void auditItem_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("expected"); // id, action, userName, userEmail, createdAt
        QTest::newRow("defaults") << "{}" << QStringList{"", "ACTION", "System Admin", "", ""};
        QTest::newRow("email stands in for missing name")
            << R"({"id":7,"user_email":"a@x.io","user_name":null})"
            << QStringList{"7", "ACTION", "a@x.io", "a@x.io", ""};
        QTest::newRow("empty name stays empty")
            << R"({"user_name":"","user_email":"a@x.io"})" << QStringList{"", "ACTION", "", "a@x.io", ""};
        QTest::newRow("numbers and booleans in text form")
            << R"({"action":true,"created_at":"2026-01-01T10:00:00Z","user_name":1.5})"
            << QStringList{"", "true", "1.5", "", "2026-01-01T10:00:00Z"};
    }
    void auditItem() {
        QFETCH(QString, body);
        QFETCH(QStringList, expected);
        const auto item = PlatformAuditItem::fromJson(Json::parse(body.toStdString()));
        QCOMPARE((QStringList{item.id, item.action, item.userName, item.userEmail, item.createdAt}),
                 expected);
    }

    void timeAgo_data() {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("90 s") << qint64(90) << "1 minute ago";
        QTest::newRow("59 s") << qint64(59) << "0 minutes ago";
        QTest::newRow("future") << qint64(-600) << "0 minutes ago";
        QTest::newRow("3 h 7 min") << qint64(3 * 3600 + 7 * 60) << "3 hours, 7 minutes ago";
        QTest::newRow("23 h 59 min") << qint64(23 * 3600 + 59 * 60) << "23 hours, 59 minutes ago";
        QTest::newRow("25 h") << qint64(25 * 3600) << "1 day ago";
        QTest::newRow("1 h 1 min") << qint64(3600 + 60) << "1 hour, 1 minute ago";
        QTest::newRow("50 days") << qint64(50 * 24 * 3600) << "50 days ago";
    }
    void timeAgo() {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, expected);
        const QDateTime now = QDateTime::currentDateTime();
        PlatformAuditItem item;
        // Stamped in UTC so the conversion to local time is part of what is checked.
        item.createdAt = now.toUTC().addSecs(-secondsAgo).toString(Qt::ISODate);
        QCOMPARE(item.timeAgoFormatted(now), expected);
    }
    void timeAgoWithoutUsableDate() {
        PlatformAuditItem item;
        QCOMPARE(item.timeAgoFormatted(), QStringLiteral("Just now"));
        item.createdAt = QStringLiteral("yesterday");
        QCOMPARE(item.timeAgoFormatted(), QStringLiteral("Recently"));
    }

    void application() {
        const auto defaults = AdminApplicationItem::fromJson(Json::object());
        QCOMPARE(defaults.applicationNumber, QStringLiteral("VA-REG-2026"));
        QCOMPARE(defaults.schoolName, QStringLiteral("School"));
        QCOMPARE(defaults.operatingModel, QStringLiteral("Day School"));
        QCOMPARE(defaults.status, QStringLiteral("APPROVED"));
        QCOMPARE(defaults.designation, QStringLiteral("Administrator"));
        QCOMPARE(defaults.country, QStringLiteral("Pakistan"));
        QCOMPARE(defaults.establishedYear, 2020);
        QCOMPARE(defaults.estimatedStudents, 100);
        QCOMPARE(defaults.estimatedStaff, 10);
        QCOMPARE(defaults.branchesCount, 1);
        QVERIFY(!defaults.hasBoarding);

        const auto full = AdminApplicationItem::fromJson(Json::parse(
            R"({"id":3,"application_number":"VA-REG-2026-000003","school_name":"Hill School","has_boarding":true,
                "has_mess":true,"hostel_capacity":240.8,"hostels_count":2,"status":"UNDER_REVIEW",
                "established_year":1998,"submitted_at":"2026-02-01T09:00:00Z"})"));
        QCOMPARE(full.id, QStringLiteral("3"));
        QVERIFY(full.hasBoarding);
        QCOMPARE(full.hostelCapacity, 240);
        QCOMPARE(full.establishedYear, 1998);
        QCOMPARE(full.status, QStringLiteral("UNDER_REVIEW"));
    }
    void applicationRejectsWrongTypes_data() {
        QTest::addColumn<QString>("body");
        QTest::newRow("boarding as text") << R"({"has_boarding":"yes"})";
        QTest::newRow("mess as number") << R"({"has_mess":1})";
        QTest::newRow("capacity as text") << R"({"hostel_capacity":"20"})";
    }
    void applicationRejectsWrongTypes() {
        QFETCH(QString, body);
        QVERIFY_THROWS_EXCEPTION(JsonFormatError,
                                 AdminApplicationItem::fromJson(Json::parse(body.toStdString())));
    }

    void reports() {
        const auto students = StudentReportMetricsModel::fromJson(Json::parse(
            R"({"total_students":40.6,"active_students":38,"classes_count":4,"male_students":20,
                "class_distribution":[{"name":"One","student_count":10},{"class_name":"Two","count":12.0}]})"));
        QCOMPARE(students.totalStudents, 40);
        QCOMPARE(students.activeStudents, 38);
        QCOMPARE(students.classesCount, 4);

        const auto attendance = AttendanceReportMetricsModel::fromJson(
            Json::parse(R"({"attendance_rate":92,"present_today":30,"absent_count":2,"late_today":1})"));
        QCOMPARE(attendance.attendanceRate, 92.0);
        QCOMPARE(attendance.presentCount, 30);
        QCOMPARE(attendance.absentCount, 2);

        const auto fees = FeeReportMetricsModel::fromJson(Json::parse(
            R"({"total_collected":1500.5,"collection_rate":75.25,"overdue_invoices_count":3,
                "method_breakdown":[{"method":"CASH","amount":100,"count":2}]})"));
        QCOMPARE(fees.totalCollected, Money::fromMinor(150050));
        QCOMPARE(fees.collectionRate, 75.25);
        QCOMPARE(fees.overdueInvoicesCount, 3);

        const auto empty = FeeReportMetricsModel::fromJson(Json());
        QCOMPARE(empty.totalCollected, Money());
        // A large amount keeps its last paisa, which a double would not promise.
        const auto large =
            FeeReportMetricsModel::fromJson(Json::parse(R"({"total_collected":12345678901.23})"));
        QCOMPARE(large.totalCollected, Money::fromMinor(1234567890123));
        QCOMPARE(empty.overdueInvoicesCount, 0);
    }

    void reportsRejectWrongTypes_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("body");
        QTest::newRow("students: total as text") << "students"
                                                 << R"({"total_students":"40"})";
        QTest::newRow("students: unkept male count as text") << "students"
                                                             << R"({"male_students":"20"})";
        QTest::newRow("students: distribution not a list") << "students"
                                                           << R"({"class_distribution":{}})";
        QTest::newRow("students: distribution element not object") << "students"
                                                                   << R"({"class_distribution":[3]})";
        QTest::newRow("students: class name as number") << "students"
                                                        << R"({"class_distribution":[{"name":5}]})";
        QTest::newRow("attendance: late as text") << "attendance"
                                                  << R"({"late_count":"1"})";
        QTest::newRow("attendance: rate as text") << "attendance"
                                                  << R"({"attendance_rate":"90"})";
        QTest::newRow("fees: collected as text") << "fees"
                                                 << R"({"total_collected":"1500.50"})";
        QTest::newRow("fees: collected beyond any amount") << "fees"
                                                           << R"({"total_collected":1e300})";
        QTest::newRow("fees: outstanding as text") << "fees"
                                                   << R"({"total_outstanding":"1"})";
        QTest::newRow("fees: method as number") << "fees"
                                                << R"({"methods":[{"method":1}]})";
        QTest::newRow("fees: amount as text") << "fees"
                                              << R"({"method_breakdown":[{"amount":"1"}]})";
        QTest::newRow("fees: body a list") << "fees"
                                           << "[]";
    }
    void reportsRejectWrongTypes() {
        QFETCH(QString, kind);
        QFETCH(QString, body);
        const Json json = Json::parse(body.toStdString());
        if (kind == "students")
            QVERIFY_THROWS_EXCEPTION(JsonFormatError, StudentReportMetricsModel::fromJson(json));
        else if (kind == "attendance")
            QVERIFY_THROWS_EXCEPTION(JsonFormatError, AttendanceReportMetricsModel::fromJson(json));
        else
            QVERIFY_THROWS_EXCEPTION(JsonFormatError, FeeReportMetricsModel::fromJson(json));
    }
};

QTEST_GUILESS_MAIN(TestReportModels)
#include "tst_ReportModels.moc"
