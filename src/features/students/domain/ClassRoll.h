#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Who a class list counts. Every list of a class (the attendance register, the marks sheet) counts
// by this one rule, so one section gives one total wherever it is counted:
//  - a student on the roll (status "ACTIVE") is counted, marked or not;
//  - a student off it (transferred, inactive, alumni, expelled) is listed with that label, and
//    counted only once a mark is entered for them: nothing is sent for them otherwise.
namespace classroll {

// The student status codes and their labels, in the order the filters and the edit sheet offer them.
const QList<QPair<QString, QString>>& statuses();

// The student's status, in any case, is "ACTIVE".
bool isOnRoll(const QString& status);
// "Transferred", "Inactive", …: how a student off the roll is labelled on a class list; the code
// itself where it has no label, and empty for a student on the roll.
QString offRollLabel(const QString& status);

// Whether one listed student counts in the class's total.
bool isCounted(bool onRoll, bool marked);

// The figures of a list by the rule above.
struct Count {
    int listed = 0;
    int counted = 0;
    int marked = 0;  // counted students holding a mark
    int offRoll = 0; // listed off the roll and not marked: not counted

    bool operator==(const Count&) const = default;
};

// Counts the lines of `lines` by their standing: `onRoll(line)` and `marked(line)`.
template <typename Lines, typename OnRoll, typename Marked>
Count countOf(const Lines& lines, OnRoll onRoll, Marked marked) {
    Count count;
    for (const auto& line : lines) {
        const bool hasMark = marked(line);
        ++count.listed;
        if (isCounted(onRoll(line), hasMark)) {
            ++count.counted;
            count.marked += hasMark ? 1 : 0;
        } else {
            ++count.offRoll;
        }
    }
    return count;
}

// The rule as a list states it under its figures, `mark` naming what is entered ("attendance mark",
// "mark"): who of the listed students is counted, and who is not; empty when every listed student
// is counted.
QString ruleText(const Count& count, const QString& mark);

} // namespace classroll
