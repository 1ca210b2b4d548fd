#pragma once

#include <QChar>
#include <QColor>
#include <QList>
#include <QString>

// How the register shows a mark: its key and button letter, its label and its colour.
struct AttendanceStatusStyle {
    QString status;
    QChar letter;
    QString label;
    QColor colour;

    // The four marks in button order; none for another value.
    static const QList<AttendanceStatusStyle>& all();
    static const AttendanceStatusStyle* of(const QString& status);
    // The mark that a letter key sets (P, A, L, E); none for other keys.
    static const AttendanceStatusStyle* forKey(int key);
};
