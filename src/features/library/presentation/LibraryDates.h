#pragma once

#include <QString>

namespace librarydates {

// How the desk shows issue and due days.
inline const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

} // namespace librarydates
