/*
 * Keeps one pointer to the current manager, which it never deletes.
 */
#include "core/window/WindowManager.h"

namespace {
WindowManager* g_current = nullptr;
}

WindowManager* WindowManager::current() {
    return g_current;
}

void WindowManager::setCurrent(WindowManager* manager) {
    g_current = manager;
}
