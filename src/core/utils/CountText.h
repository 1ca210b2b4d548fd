#pragma once

#include <QLocale>
#include <QString>

// A count as a figure card shows it, its thousands grouped ("10,040"), as the money beside it is.
inline QString countText(qint64 count) {
    static const QLocale grouped(QLocale::English, QLocale::UnitedStates);
    return grouped.toString(count);
}
