// drovane: an endless animation of a cam-driven valve mechanism.
#include "busy_counter.h"
#include "fatal_error.h"
#include "form1.h"
#include "win32_window_services.h"

// A windows-subsystem program: no console window opens for it. Its command
// line is not read.
int main() {
    drovane::FatalError::guardProcess();
    drovane::Win32WindowServices window;
    drovane::BusyCounter counter;
    drovane::Form1 form(window, counter);
    window.show(form);
    return window.run();
}
