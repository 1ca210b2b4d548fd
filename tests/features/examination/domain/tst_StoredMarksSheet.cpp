/*
 * Checks how one queued marks sheet, handed over as raw JSON text, is read back. The data table
 * pairs a payload with the answers wanted; the single test builds a StoredMarksSheet from it and
 * asks for its schedule, timestamp, students and lines. The student sets matter most: one call
 * takes the sheet's students out of a caller's set, another returns lines and adds their students
 * to it.
 */
#include "features/examination/domain/services/StoredMarksSheet.h"

#include <QTest>

namespace {
const QString kEntity = QStringLiteral("entity-1");

// "student|name|roll|max|mark|grade", the mark "none" when absent.
QStringList described(const QList<ExamStudentRow>& lines) {
    QStringList texts;
    for (const ExamStudentRow& line : lines)
        texts << QStringList{line.studentLocalId,
                             line.studentName,
                             line.rollNumber,
                             QString::number(line.maxMarks),
                             line.marksObtained ? QString::number(*line.marksObtained)
                                                : QStringLiteral("none"),
                             line.grade}
                     .join(u'|');
    return texts;
}
} // namespace

class StoredMarksSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Texts read in place and texts only nlohmann's parser takes (an integer beyond 64 bits, a
    // leading byte order mark) give the same reads; so does text that is no JSON at all.
    void readsAsTheStoredTextSays_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("hasMarks");
        QTest::addColumn<QString>("schedule");
        QTest::addColumn<QString>("timestamp"); // "none" when absent
        QTest::addColumn<QStringList>("students");
        QTest::addColumn<QStringList>("lines"); // of students other than "taken"

        // Seven entries test the reading of marks. The first "s1" wins over "Ann again"; a null id
        // and the bare 7 are dropped; the number 17 becomes the text "17"; of the two ids in the
        // last object the later, "s4", counts.
        const QString lines = QStringLiteral(
            R"("marks":[{"student_local_id":"s1","student_name":"Ann","roll_number":"1","max_marks":100.0,)"
            R"("marks_obtained":91.5,"grade":"x"},{"student_local_id":"taken","student_name":"T"},)"
            R"({"student_local_id":"s1","student_name":"Ann again"},{"student_local_id":null},7,)"
            R"({"student_local_id":17,"student_name":null,"max_marks":50,"marks_obtained":"40"},)"
            R"({"student_local_id":"s3","student_local_id":"s4","max_marks":%1,"marks_obtained":20}])");
        const QStringList students{"17", "s1", "s4", "taken"};
        // The grade is worked out again, so 91.5 of 100 gives "A+" although "x" is stored. The
        // mark "40" is a string and counts as absent, while a null name reads as the text "null".
        // For "s4", 20 of 40 is 50 % and a "D".
        const QStringList read{"s1|Ann|1|100|91.5|A+", "17|null||50|none|-", "s4|||%1|20|%2"};
        QTest::newRow("in place")
            << QStringLiteral(R"({"exam_schedule_id":"sched-1","timestamp":"2026-03-02T10:15:30",)") +
                   lines.arg(QStringLiteral("40")) + u'}'
            << true << "sched-1"
            << "2026-03-02T10:15:30" << students
            << QStringList{read[0], read[1], read[2].arg(QStringLiteral("40"), QStringLiteral("D"))};
        // 18446744073709551616 is 2^64, one more than an unsigned 64-bit integer holds. It is kept
        // as a double, so 20 out of it rounds to nothing and grades "F".
        QTest::newRow("beyond 64 bits")
            << QStringLiteral(R"({"exam_schedule_id":"sched-1","timestamp":"2026-03-02T10:15:30",)") +
                   lines.arg(QStringLiteral("18446744073709551616")) + u'}'
            << true << "sched-1"
            << "2026-03-02T10:15:30" << students
            << QStringList{read[0], read[1], read[2].arg(QStringLiteral("1.84467e+19"), QStringLiteral("F"))};
        QTest::newRow("byte order mark")
            << QStringLiteral("\uFEFF{\"exam_schedule_id\":7,\"exam_schedule_id\":[1,2],") +
                   lines.arg(QStringLiteral("40")) + u'}'
            << true << "[1,2]"
            << "none" << students
            << QStringList{read[0], read[1], read[2].arg(QStringLiteral("40"), QStringLiteral("D"))};
        // One object in place of the array is no list of marks. A null schedule falls back to the
        // entity given, and a timestamp that is a number counts as absent.
        QTest::newRow("a single mark")
            << R"({"exam_schedule_id":null,"timestamp":5,"marks":{"student_local_id":"s1"}})" << false
            << kEntity << "none" << QStringList() << QStringList();
        QTest::newRow("no JSON") << R"({"exam_schedule_id":"sched-1","marks":[)" << false << kEntity << "none"
                                 << QStringList() << QStringList();
    }
    void readsAsTheStoredTextSays() {
        QFETCH(QString, payload);
        QFETCH(bool, hasMarks);
        QFETCH(QString, schedule);
        QFETCH(QString, timestamp);
        QFETCH(QStringList, students);
        QFETCH(QStringList, lines);

        const StoredMarksSheet sheet(payload);
        QCOMPARE(sheet.hasMarks(), hasMarks);
        QCOMPARE(sheet.schedule(kEntity), schedule);
        QCOMPARE(sheet.timestamp().value_or(QStringLiteral("none")), timestamp);
        QStringList found = sheet.students().values();
        found.sort();
        QCOMPARE(found, students);
        QSet<QString> others(students.cbegin(), students.cend());
        others.insert(QStringLiteral("other"));
        sheet.removeStudentsFrom(others);
        QCOMPARE(others, QSet<QString>{QStringLiteral("other")});
        QSet<QString> taken{QStringLiteral("taken")};
        QCOMPARE(described(sheet.linesNotIn(taken)), lines);
        // linesNotIn also enters the students it returns, so a later sheet asked with the same set
        // skips them: "taken" plus three lines makes four.
        QCOMPARE(taken.size(), 1 + lines.size());
    }
};

QTEST_GUILESS_MAIN(StoredMarksSheetTest)
#include "tst_StoredMarksSheet.moc"
