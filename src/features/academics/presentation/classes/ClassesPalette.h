#pragma once

#include "ui/theme/AppTheme.h"

#include <QColor>
#include <QString>

// Status colours the classes page's tabs and rows share.
namespace classespalette {

inline const QColor kGreen = QColor::fromRgba(0xFF2E7D32);
inline const QColor kGrey = QColor::fromRgba(0xFF757575);
inline const QColor kAmber = QColor::fromRgba(0xFFF59E0B);

struct Tone {
    QColor ink;
    QColor ground;
};

// One colour per meaning, from the current theme: a student at school, one waiting, one refused,
// and one no longer in play (transferred, graduated, inactive) or of a status not known.
inline Tone statusTone(const QString& status) {
    const ThemeColors& theme = AppTheme::current();
    const QString word = status.trimmed().toUpper();
    QColor ink = theme.textSecondary;
    if (word == QLatin1String("ACTIVE") || word == QLatin1String("APPROVED"))
        ink = theme.success;
    else if (word == QLatin1String("PENDING"))
        ink = theme.warning;
    else if (word == QLatin1String("SUSPENDED") || word == QLatin1String("EXPELLED") ||
             word == QLatin1String("REJECTED"))
        ink = theme.error;
    return {ink, AppTheme::withAlpha(ink, 38)};
}

} // namespace classespalette
