#pragma once

#include <string>

namespace drovane {

// How the program ends on a fatal error: one line naming what failed on
// standard error where there is one (started from a console, a script or a
// test), else in one message box; exit status 1. Never a crash dialog.
class FatalError {
public:
    // From here on a fault, an uncaught exception or an abort ends the program
    // this way too, rather than with the system's crash report.
    static void guardProcess();

    [[noreturn]] static void exit(const std::string& what);
    // A window system call that failed, with the system's error code.
    [[noreturn]] static void windowCall(const char* call);
};

} // namespace drovane
