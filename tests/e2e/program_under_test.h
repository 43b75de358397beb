#pragma once

// The program an end-to-end test executable drives: the Linux build's, or the
// Windows build's under Wine. Each executable is linked with one definition
// (linux_program.cpp, windows_program.cpp); the tests are the same.

#include "surroundings.h"

#include <string>

namespace drovane::e2e {

struct Program {
    // What is started, with these surroundings before a test's own.
    std::string command;
    Surroundings surroundings;
    // Whether its window takes the keyboard when it opens with no window
    // manager. Wine's windows wait for a window manager to offer it
    // (WM_TAKE_FOCUS); there the harness gives it, as a window manager would.
    bool takesTheKeyboard = true;
    // The class name its window carries (WM_CLASS).
    std::string windowClass;
    // Whether every pointer movement can reach it. Wine's X11 driver drops a
    // movement that another follows before the program reads its input, so
    // the program never learns of it (a Windows program gets them back from
    // the system's pointer history).
    bool seesEveryPointerMovement = true;
    // Whether it ends on Alt+F4 itself, as a Windows program does, rather than
    // through a window manager's shortcut.
    bool closesOnAltF4 = false;
    // Whether its window offers the window manager a minimise (function and
    // button). The Windows program's window has the minimise style, so that
    // Windows and Wine minimise it at all; Windows draws no button for it
    // without a system menu, but Wine passes the style on as both.
    bool offersMinimise = false;
};

const Program& programUnderTest();

// `surroundings` after the program's own.
Surroundings startingSurroundings(const Surroundings& surroundings);

} // namespace drovane::e2e
