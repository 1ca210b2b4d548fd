#pragma once

#include <QColor>

// Colours the classes page's tabs and rows share for kinds of things (not statuses: those take the
// kit's status tones).
namespace classespalette {

// Breaks between periods and optional subjects.
inline const QColor kAmber = QColor::fromRgba(0xFFF59E0B);

} // namespace classespalette
