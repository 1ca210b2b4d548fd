/*
 * Keeps one table of marks that supplies the button order, letters and colours, and looks entries
 * up in it by status or by key.
 */
#include "features/attendance/presentation/AttendanceStatusStyle.h"

#include "features/attendance/domain/AttendanceRegister.h"

#include <QList>

const QList<AttendanceStatusStyle>& AttendanceStatusStyle::all() {
    // The position here is the button index that the view paints and clicks by. The list is
    // static, so pointers into it stay valid.
    static const QList<AttendanceStatusStyle> styles{
        {AttendanceStatus::present, QLatin1Char('P'), QStringLiteral("Present"), QColor(0x2E, 0x7D, 0x32)},
        {AttendanceStatus::absent, QLatin1Char('A'), QStringLiteral("Absent"), QColor(0xC6, 0x28, 0x28)},
        {AttendanceStatus::late, QLatin1Char('L'), QStringLiteral("Late"), QColor(0xF5, 0x9E, 0x0B)},
        {AttendanceStatus::leave, QLatin1Char('E'), QStringLiteral("Leave"), QColor(0x15, 0x65, 0xC0)},
    };
    return styles;
}

const AttendanceStatusStyle* AttendanceStatusStyle::of(const QString& status) {
    for (const AttendanceStatusStyle& style : all()) {
        if (style.status == status)
            return &style;
    }
    return nullptr;
}

const AttendanceStatusStyle* AttendanceStatusStyle::forKey(int key) {
    for (const AttendanceStatusStyle& style : all()) {
        // Qt's codes for letter keys equal the capital's character code, with or without Shift, so
        // the letters here must be capitals.
        if (key == style.letter.unicode())
            return &style;
    }
    return nullptr;
}
