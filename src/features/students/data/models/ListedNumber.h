#pragma once

#include <QList>
#include <QString>

struct StudentRemoteModel;

// The number a class list (the attendance register, a marks sheet) shows for a student: the roll
// number when the record has one, else the admission number, else the student number.
struct ListedNumber {
    QString text;
    bool isRoll = false;

    bool operator==(const ListedNumber&) const = default;

    static ListedNumber of(const StudentRemoteModel& student);
};

// The title of a column of listed numbers, naming what it shows: "Roll No" when every line shows a
// roll number (an empty list included), "Admission No" when none does, else "Roll / Admission No".
QString listedNumberTitle(const QList<bool>& isRoll);
