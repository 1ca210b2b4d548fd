#pragma once

#include <QColor>

// Accent colours of the desk's figures and action buttons. Statuses take their tone from
// StatusTone, as everywhere.
namespace librarypalette {

inline const QColor kGreen(0x2E, 0x7D, 0x32);
inline const QColor kRed(0xD3, 0x2F, 0x2F);
inline const QColor kAmber(0xFF, 0xA0, 0x00);
inline const QColor kBlue(0x1E, 0x88, 0xE5);

} // namespace librarypalette
