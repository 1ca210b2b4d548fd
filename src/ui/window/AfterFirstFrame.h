#pragma once

#include <QWidget>
#include <functional>

// Runs `work` on the event loop once `window` has painted for the first time, so start-up work the
// first frame does not need waits until the user sees the window. Nothing runs if the window goes
// before it is painted.
void runAfterFirstFrame(QWidget* window, std::function<void()> work);
