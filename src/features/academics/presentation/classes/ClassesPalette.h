#pragma once

#include <QColor>

// Status colours the classes page's tabs and rows share.
namespace classespalette {

inline const QColor kGreen = QColor::fromRgba(0xFF2E7D32);
inline const QColor kGrey = QColor::fromRgba(0xFF757575);
inline const QColor kAmber = QColor::fromRgba(0xFFF59E0B);

} // namespace classespalette
