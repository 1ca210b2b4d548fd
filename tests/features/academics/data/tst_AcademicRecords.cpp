/*
 * Pins down how the academics records turn JSON into fields and back. The data-driven tests mostly
 * splice a raw JSON value from a row into an object and read that object through several models,
 * which shows that one rule holds in each of them. Other tests cover second key names, skipped
 * list items, key order on output, and equality with hashing. No server is involved: records are
 * built with fromJson or by default and compared directly.
 */
#include "features/academics/data/models/AcademicClassModel.h"
#include "features/academics/data/models/AcademicTermModel.h"
#include "features/academics/data/models/AcademicYearModel.h"
#include "features/academics/data/models/ApprovalsSummaryModel.h"
#include "features/academics/data/models/ClassChangeRequestModel.h"
#include "features/academics/data/models/ClassSubjectModel.h"
#include "features/academics/data/models/PeriodModel.h"
#include "features/academics/data/models/SubjectModel.h"
#include "features/academics/data/models/TimetableEntryModel.h"
#include "support/JsonCompare.h"

using Json = nlohmann::ordered_json;

namespace {
Json parsed(const char* text) {
    return Json::parse(text);
}

// Keys come in the order they were written, since ordered_json keeps insertion order; a comparison
// with this list therefore checks order as well as presence.
QStringList keysOf(const Json& object) {
    QStringList keys;
    for (const auto& [key, value] : object.items())
        keys.append(QString::fromStdString(key));
    return keys;
}
} // namespace

// One data table per reading rule, each read through a record field that uses it.
class AcademicRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sets two rules side by side: class sequence and capacity take numbers only, period sequence
    // also takes text holding a whole number. What a rule cannot read becomes the field's default,
    // not an error.
    void numberRules_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("classSequence");  // number only, default 1
        QTest::addColumn<int>("periodSequence"); // number or text, default 1
        QTest::addColumn<int>("capacity");       // number only, default 35
        QTest::newRow("text 3") << QByteArray("\"3\"") << 1 << 3 << 35;
        // Blanks around the text are ignored and the sign is kept, so " -4 " reads as -4 for a
        // period; a class still gets 1.
        QTest::newRow("text with blanks and sign") << QByteArray("\" -4 \"") << 1 << -4 << 35;
        QTest::newRow("integer") << QByteArray("40") << 40 << 40 << 40;
        QTest::newRow("real truncated") << QByteArray("40.9") << 40 << 40 << 40;
        QTest::newRow("negative real toward zero") << QByteArray("-2.7") << -2 << -2 << -2;
        // Text must be a whole number: "4.5" is not cut to 4 the way the real 40.9 is cut to 40,
        // but gives the default.
        QTest::newRow("text real") << QByteArray("\"4.5\"") << 1 << 1 << 35;
        QTest::newRow("text word") << QByteArray("\"x\"") << 1 << 1 << 35;
        QTest::newRow("boolean") << QByteArray("true") << 1 << 1 << 35;
        QTest::newRow("null") << QByteArray("null") << 1 << 1 << 35;
        // A number beyond the range of int stops at the largest int instead of wrapping or falling
        // back to the default.
        QTest::newRow("huge saturates") << QByteArray("1e30") << 2147483647 << 2147483647 << 2147483647;
    }
    void numberRules() {
        QFETCH(QByteArray, value);
        // The value goes in as raw JSON, so the quotes in a row decide the type: "3" with its
        // quotes gives {"sequence":"3","capacity":"3"}, while 40 without them gives numbers.
        const Json json =
            Json::parse(QByteArray("{\"sequence\":" + value + ",\"capacity\":" + value + "}").toStdString());
        QTEST(AcademicClassModel::fromJson(json).sequence, "classSequence");
        QTEST(PeriodModel::fromJson(json).sequence, "periodSequence");
        // Terms share the period rule, so the two are compared with each other rather than through
        // a column of their own.
        QCOMPARE(AcademicTermModel::fromJson(json).sequence, PeriodModel::fromJson(json).sequence);
        QTEST(SectionModel::fromJson(json).capacity, "capacity");
    }

    void integerIdAndIdList_data() {
        QTest::addColumn<QByteArray>("branch");
        QTest::addColumn<qint64>("expected"); // -1 for none
        QTest::newRow("integer") << QByteArray("7") << qint64(7);
        QTest::newRow("text") << QByteArray("\"7\"") << qint64(7);
        // An id must be an integer in JSON: 7.0 is refused although its value is whole, unlike the
        // sequence fields, which cut reals.
        QTest::newRow("real 7.0") << QByteArray("7.0") << qint64(-1);
        QTest::newRow("text x") << QByteArray("\"x\"") << qint64(-1);
        QTest::newRow("text 7.0") << QByteArray("\"7.0\"") << qint64(-1);
        QTest::newRow("object") << QByteArray("{}") << qint64(-1);
        QTest::newRow("null") << QByteArray("null") << qint64(-1);
    }
    // Runs the row through three models that hold a branch, then checks id lists with fixed input,
    // where a bad entry is left out and the rest keep their order.
    void integerIdAndIdList() {
        QFETCH(QByteArray, branch);
        QFETCH(qint64, expected);
        const Json json = Json::parse(QByteArray("{\"branch\":" + branch + "}").toStdString());
        const std::optional<qint64> wanted = expected < 0 ? std::nullopt : std::optional<qint64>(expected);
        QCOMPARE(AcademicClassModel::fromJson(json).branch, wanted);
        QCOMPARE(SectionModel::fromJson(json).branch, wanted);
        QCOMPARE(ClassChangeRequestModel::fromJson(json).branch, wanted);

        const Json lists = parsed(R"({"branches": [1, "2", null, "x", 3.5, " 4 "]})");
        QCOMPARE(AcademicClassModel::fromJson(lists).branches, (QList<qint64>{1, 2, 4}));
        QCOMPARE(ClassSubjectModel::fromJson(lists).branches, (QList<qint64>{1, 2, 4}));
        // Text in place of a list is not split at its comma; it gives an empty list.
        QVERIFY(AcademicClassModel::fromJson(parsed(R"({"branches": "1,2"})")).branches.isEmpty());
    }

    // Only a JSON boolean moves a flag off its default. Text and 0 count as unreadable, so a flag
    // that defaults to true stays true even for "false" or 0.
    void flagRules_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("trueUnlessFalse");
        QTest::addColumn<bool>("falseUnlessTrue");
        QTest::newRow("true") << QByteArray("true") << true << true;
        QTest::newRow("false") << QByteArray("false") << false << false;
        QTest::newRow("text false") << QByteArray("\"false\"") << true << false;
        QTest::newRow("text true") << QByteArray("\"true\"") << true << false;
        QTest::newRow("zero") << QByteArray("0") << true << false;
        QTest::newRow("null") << QByteArray("null") << true << false;
    }
    void flagRules() {
        QFETCH(QByteArray, value);
        // One value is placed under five keys, so a single object serves all three models; each
        // reads the keys it knows.
        const Json json = Json::parse(QByteArray("{\"is_active\":" + value + ",\"is_current\":" + value +
                                                 ",\"is_break\":" + value + ",\"is_compulsory\":" + value +
                                                 ",\"is_school_wide\":" + value + "}")
                                          .toStdString());
        QTEST(AcademicYearModel::fromJson(json).isActive, "trueUnlessFalse");
        QTEST(AcademicYearModel::fromJson(json).isCurrent, "falseUnlessTrue");
        QTEST(PeriodModel::fromJson(json).isBreak, "falseUnlessTrue");
        QTEST(ClassSubjectModel::fromJson(json).isCompulsory, "trueUnlessFalse");
        QTEST(ClassSubjectModel::fromJson(json).isSchoolWide, "falseUnlessTrue");
        // A missing key acts like null: the default applies.
        QVERIFY(AcademicYearModel::fromJson(Json::object()).isActive);
    }

    // A time keeps at most its first five characters and is not parsed: "08:30:00" becomes
    // "08:30", "8:30" gains no leading zero, and the number 830 turns into text.
    void timeAndRealRules_data() {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QString>("time");
        QTest::newRow("seconds cut") << QByteArray("\"08:30:00\"") << QStringLiteral("08:30");
        QTest::newRow("four characters stay") << QByteArray("\"8:30\"") << QStringLiteral("8:30");
        QTest::newRow("five characters") << QByteArray("\"08:30\"") << QStringLiteral("08:30");
        QTest::newRow("missing") << QByteArray("null") << QString();
        QTest::newRow("number") << QByteArray("830") << QStringLiteral("830");
    }
    void timeAndRealRules() {
        QFETCH(QByteArray, start);
        const Json json = Json::parse(QByteArray("{\"start_time\":" + start +
                                                 ",\"end_time\":\"09:15:00\",\"max_marks\":\"75.5\","
                                                 "\"pass_marks\":\"n/a\"}")
                                          .toStdString());
        const PeriodModel period = PeriodModel::fromJson(json);
        QTEST(period.startTime, "time");
        QTEST(TimetableEntryModel::fromJson(json).startTime, "time");
        QCOMPARE(period.endTime, QStringLiteral("09:15"));
        // With a missing start the range still has its separator and reads " - 09:15".
        QCOMPARE(period.timeRange(), period.startTime + QStringLiteral(" - 09:15"));
        const ClassSubjectModel subject = ClassSubjectModel::fromJson(json);
        QCOMPARE(subject.maxMarks, 75.5);
        // Marks accept numeric text such as "75.5", but "n/a" gives the default pass mark of 40.
        QCOMPARE(subject.passMarks, 40.0);
        QCOMPARE(ClassSubjectModel::fromJson(parsed(R"({"max_marks": 80})")).maxMarks, 80.0);
        // Infinity must not get through as a mark, so "inf" counts as unreadable and gives the
        // default 100.
        QCOMPARE(ClassSubjectModel::fromJson(parsed(R"({"max_marks": "inf"})")).maxMarks, 100.0);
    }

    void alternativeKeysAndObjectLists() {
        const SectionModel numberRoom = SectionModel::fromJson(parsed(R"({"room": 12})"));
        QCOMPARE(numberRoom.room, QStringLiteral("12"));
        QCOMPARE(numberRoom.toJson()["room"], Json("12"));
        QCOMPARE(SectionModel::fromJson(Json::object()).room, QStringLiteral("Room TBD"));
        // With both keys present room_name wins, and on output its value goes under room.
        const SectionModel both = SectionModel::fromJson(
            parsed(R"({"room_name": "Lab 2", "room": "R9", "class_teacher": "Ms. Noor"})"));
        QCOMPARE(both.room, QStringLiteral("Lab 2"));
        QCOMPARE(both.classTeacher, QStringLiteral("Ms. Noor"));
        QVERIFY(!both.toJson().contains("room_name"));
        // A null first key counts as absent, so room is used.
        QCOMPARE(SectionModel::fromJson(parsed(R"({"room_name": null, "room": "R9"})")).room,
                 QStringLiteral("R9"));

        QCOMPARE(ClassSubjectModel::fromJson(parsed(R"({"class_name": "Grade 4"})")).academicClassName,
                 QStringLiteral("Grade 4"));

        // Null in the first key leads on to the second: pending_classes is null, so classes gives
        // 3. An unreadable value does not: pending_rooms is "x", so the count is unknown although
        // rooms says 9.
        const ApprovalsSummaryModel summary = ApprovalsSummaryModel::fromJson(
            parsed(R"({"pending_classes": null, "classes": 3, "pending_rooms": "x", "rooms": 9,
                       "sections": "2", "total_pending": "6"})"));
        QCOMPARE(summary.pendingClasses, std::optional<int>(3));
        QCOMPARE(summary.pendingRooms, std::nullopt); // unreadable: unknown, never 0
        QCOMPARE(summary.pendingSections, std::optional<int>(2));
        QCOMPARE(summary.pendingBuildings, std::nullopt); // absent: unknown
        QCOMPARE(summary.totalPending, std::optional<int>(6));
        // The count of each kind is written under its short key, without the pending_ prefix.
        QCOMPARE(keysOf(summary.toJson()), (QStringList{"classes", "sections", "buildings", "rooms",
                                                        "departments", "change_requests", "total_pending"}));

        // Items that are not objects are skipped, so of the three sections only B stays.
        const AcademicClassModel mixed = AcademicClassModel::fromJson(
            parsed(R"({"sections": ["A", {"name": "B"}, 3], "branches_details": [{"id": 1}, "x"]})"));
        QCOMPARE(mixed.sections.size(), 1);
        QCOMPARE(mixed.branchesDetails, (QList<Json>{parsed(R"({"id": 1})")}));
        // A single object is not taken as a list of one.
        QVERIFY(AcademicClassModel::fromJson(parsed(R"({"sections": {"name": "A"}})")).sections.isEmpty());
    }

    // The number is the first run of digits in the name: "P10-A" gives 10, "P2 of 8" gives 2, and
    // a name without digits gives none.
    void periodSequence_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("sequence"); // -1 for none
        QTest::newRow("Period 3") << QStringLiteral("Period 3") << 3;
        QTest::newRow("P10-A") << QStringLiteral("P10-A") << 10;
        QTest::newRow("Period 10A") << QStringLiteral("Period 10A") << 10;
        QTest::newRow("first run only") << QStringLiteral("P2 of 8") << 2;
        QTest::newRow("Break") << QStringLiteral("Break") << -1;
        QTest::newRow("empty") << QString() << -1;
    }
    void periodSequence() {
        QFETCH(QString, name);
        QFETCH(int, sequence);
        TimetableEntryModel entry;
        entry.periodName = name;
        QCOMPARE(entry.periodSequence(), sequence < 0 ? std::nullopt : std::optional<int>(sequence));
    }

    // Covers dates in both directions and the exact key order of written records. An unreadable
    // date is dropped on reading and comes out as null, so the bad text is not passed on.
    void dateTimesAndOutputOrder() {
        const AcademicClassModel badDate =
            AcademicClassModel::fromJson(parsed(R"({"approved_at": "not a date"})"));
        QVERIFY(!badDate.approvedAt);
        QVERIFY(badDate.toJson()["approved_at"].is_null());

        const ClassChangeRequestModel request = ClassChangeRequestModel::fromJson(parsed(
            R"({"id": 4, "created_at": "2026-03-01T08:30:00Z", "proposed_sequence": "5", "status": null})"));
        QCOMPARE(request.createdAt,
                 std::optional<QDateTime>(QDateTime(QDate(2026, 3, 1), QTime(8, 30), Qt::UTC)));
        QCOMPARE(request.proposedSequence, std::optional<int>(5));
        // A null status reads as a pending request.
        QCOMPARE(request.status, QStringLiteral("PENDING"));
        const Json written = request.toJson();
        // Output is in UTC with milliseconds even when the input had none; reading it back still
        // gives an equal record.
        QCOMPARE(written["created_at"], Json("2026-03-01T08:30:00.000Z"));
        QVERIFY(written["reviewed_at"].is_null());
        QCOMPARE(ClassChangeRequestModel::fromJson(written), request);
        QCOMPARE(keysOf(written),
                 (QStringList{"id", "academic_class", "academic_class_name", "branch", "branch_name",
                              "school_name", "requested_by_name", "message", "proposed_name", "proposed_code",
                              "proposed_sequence", "status", "reviewed_by_name", "reviewed_at",
                              "review_notes", "created_at"}));

        // A timetable entry writes references, not display fields: periodName, teacherName and
        // startTime are left out, so a round trip would lose them.
        QCOMPARE(keysOf(TimetableEntryModel().toJson()),
                 (QStringList{"id", "academic_year", "term", "section", "class_subject", "teacher",
                              "day_of_week", "period", "room", "is_active"}));
        QCOMPARE(
            keysOf(SectionModel().toJson()),
            (QStringList{"id", "name", "code", "branch", "branch_name", "room", "class_teacher", "capacity",
                         "approval_status", "requested_by_name", "approved_by_name", "rejection_reason"}));
        const Json marks = ClassSubjectModel().toJson();
        // Marks must stay real numbers in the JSON: the default is written as 100.0, not as the
        // integer 100.
        QVERIFY(marks["max_marks"].is_number_float());
        QCOMPARE(QString::fromStdString(marks["max_marks"].dump()), QStringLiteral("100.0"));
    }

    void equalityAndHash() {
        const Json source =
            parsed(R"({"id": 5, "name": "Grade 5", "branches": [1], "branches_details": [{"id": 1}],
                                       "sections": [{"id": "s1", "capacity": 30}, {"id": "s2"}]})");
        const AcademicClassModel first = AcademicClassModel::fromJson(source);
        const AcademicClassModel second = AcademicClassModel::fromJson(source);
        QCOMPARE(first, second);
        // Equal records must have equal hashes, or a lookup in a QHash or QSet would miss them.
        QCOMPARE(qHash(first), qHash(second));
        QCOMPARE(AcademicClassModel::fromJson(first.toJson()), first);
        AcademicClassModel changed = second;
        // The second section came without a capacity and so held the default 35; changing it to 36
        // shows that equality and the hash reach into nested sections.
        changed.sections[1].capacity = 36;
        QVERIFY(!(changed == first));
        QVERIFY(qHash(changed) != qHash(first));

        // The lower-case spelling is recognised as elective, and such a subject is not optional at
        // the same time.
        const SubjectModel subject = SubjectModel::fromJson(parsed(R"({"subject_type": "elective"})"));
        QVERIFY(subject.isElective());
        QVERIFY(!subject.isOptional());
        QCOMPARE(SubjectModel::fromJson(subject.toJson()), subject);
        const TimetableEntryModel entry = TimetableEntryModel::fromJson(parsed(R"({"day_of_week": "3"})"));
        QCOMPARE(entry.dayOfWeek, 3);
        QCOMPARE(entry.teacherName, QStringLiteral("Unassigned"));
        // Text "3" and number 3 give the same day, so the records hash alike whatever the source
        // form.
        QCOMPARE(qHash(entry), qHash(TimetableEntryModel::fromJson(parsed(R"({"day_of_week": 3})"))));
    }
};

QTEST_GUILESS_MAIN(AcademicRecordsTest)
#include "tst_AcademicRecords.moc"
