#pragma once

#include <QDateTime>
#include <functional>

// The one wall clock that logic with dates asks (due dates, aging, watermarks). Tests pin it;
// nothing else replaces it.
namespace Clock {

using Source = std::function<QDateTime()>;

QDateTime now();
// An empty source goes back to the system clock.
void setSource(Source source);

} // namespace Clock
