/*
 * Checks how ExamStudentRow turns a mark and its maximum into a grade and a validation message. A
 * single data-driven test fills a row, calls calculateGrade() and compares the grade, the message
 * and hasValidMark(), which must agree with each other.
 */
#include "features/examination/domain/models/ExamStudentRow.h"

#include <QTest>
#include <limits>
#include <optional>

// Lets QTest carry an optional mark as a data column. The macro has to stand at global scope,
// before the type is used in addColumn() or QFETCH.
Q_DECLARE_METATYPE(std::optional<double>)

class ExamStudentRowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A NaN mark (the "mark" column) stands for text such as "nan" that parses as a number.
    void gradeAndRange_data() {
        QTest::addColumn<double>("max");
        QTest::addColumn<std::optional<double>>("mark");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("error"); // "" when valid
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const QString range100 = QStringLiteral("Marks must be between 0 and 100");
        QTest::newRow("no mark") << 100.0 << std::optional<double>() << "-"
                                 << "";
        QTest::newRow("90 is A+") << 100.0 << std::optional(90.0) << "A+"
                                  << "";
        // The limit is not rounded: 90 earns A+, and 89.999 stays below it.
        QTest::newRow("89.999 is A") << 100.0 << std::optional(89.999) << "A"
                                     << "";
        QTest::newRow("70 is B") << 100.0 << std::optional(70.0) << "B"
                                 << "";
        QTest::newRow("60 is C") << 100.0 << std::optional(60.0) << "C"
                                 << "";
        QTest::newRow("59.9 is D") << 100.0 << std::optional(59.9) << "D"
                                   << "";
        QTest::newRow("49.99 is F") << 100.0 << std::optional(49.99) << "F"
                                    << "";
        QTest::newRow("0 is F") << 100.0 << std::optional(0.0) << "F"
                                << "";
        QTest::newRow("max is A+") << 100.0 << std::optional(100.0) << "A+"
                                   << "";
        // A mark out of range has no grade until corrected.
        QTest::newRow("-1") << 100.0 << std::optional(-1.0) << "-" << range100;
        QTest::newRow("max + 0.5") << 100.0 << std::optional(100.5) << "-" << range100;
        // Comparisons with NaN are false, so a check that only asks for mark < 0 or mark > max
        // would let it through.
        QTest::newRow("NaN") << 100.0 << std::optional(nan) << "-" << range100;
        // Grades go by percentage, not by raw marks: 45 / 50 = 90%, which is A+.
        QTest::newRow("45 of 50") << 50.0 << std::optional(45.0) << "A+"
                                  << "";
        // The maximum of 49.5 appears as 50 in the message, without decimals. The mark of 60 is
        // beyond either figure.
        QTest::newRow("max written whole")
            << 49.5 << std::optional(60.0) << "-" << QStringLiteral("Marks must be between 0 and 50");
    }
    void gradeAndRange() {
        QFETCH(double, max);
        QFETCH(std::optional<double>, mark);
        QFETCH(QString, grade);
        QFETCH(QString, error);
        ExamStudentRow row;
        row.maxMarks = max;
        row.marksObtained = mark;
        // A leftover grade shows that calculateGrade() overwrites the field in every case,
        // including those that end in "-".
        row.grade = QStringLiteral("stale");
        row.calculateGrade();
        QCOMPARE(row.grade, grade);
        // No error is an empty optional, which is turned into "" to match the data column.
        QCOMPARE(row.validationError().value_or(QString()), error);
        QCOMPARE(row.hasValidMark(), error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(ExamStudentRowTest)
#include "tst_ExamStudentRow.moc"
