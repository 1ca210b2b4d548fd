#pragma once

#include <QString>
#include <functional>

// How a page asks for another route without knowing the route table: the application installs
// its router here once, and pages call go().
namespace Navigation {

using Handler = std::function<void(const QString& location)>;

void setHandler(Handler handler);

// Shows `location`; without an installed router (a page shown on its own) it only logs.
void go(const QString& location);

} // namespace Navigation
