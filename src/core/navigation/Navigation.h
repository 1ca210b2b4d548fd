#pragma once

#include <QString>
#include <functional>
#include <optional>

// How a page asks for another route without knowing the route table: the application installs
// its router here once, and pages call go().
namespace Navigation {

using Handler = std::function<void(const QString& location)>;

void setHandler(Handler handler);

// Shows `location`; without an installed router (a page shown on its own) it only logs.
void go(const QString& location);

// The super administrator's view (platform or school) is part of where the user goes: the start page
// in that view. The router changes the view only as it shows the page, so a question about unsaved
// edits that keeps the page keeps the view too.
QString viewLocation(bool platformView);
// The view `location` asks for: true for the platform view, false for the school view, none when it
// names none.
std::optional<bool> requestedView(const QString& location);
// The name of the query item that carries the view; the router takes it out of the location.
QString viewParameter();

} // namespace Navigation
