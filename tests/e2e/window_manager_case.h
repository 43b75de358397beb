#pragma once

#include "e2e_cases.h"
#include "window_manager.h"

namespace drovane::e2e {

// A table case: the window manager a run starts under.
struct WindowManagerCase {
    const char* what;
    WindowManagerKind windowManager;
    DROVANE_E2E_PRINTS_WHAT(WindowManagerCase)
};

} // namespace drovane::e2e
