#pragma once

// An X11 window manager of a desktop people run, on the harness's Xvfb, with
// what it needs around it: private configuration and runtime folders, and a
// session bus of its own.

#include "e2e_clock.h"
#include "session_bus.h"
#include "temp_dir.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace drovane::e2e {

class ChildProcess;
class XSession;

// KWin without compositing, which spares the processor here, or compositing,
// as KDE Plasma runs it: then it draws the screen itself, on the processor
// under Xvfb.
enum class WindowManagerKind { Openbox, Xfwm4, KWin, KWinCompositing, Mutter };

class WindowManager {
public:
    // Starts it and waits until it manages windows. Throws when it does not.
    WindowManager(WindowManagerKind kind, const XSession& x, const std::string& xDisplay);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // What a program started on this desktop gets: its session bus and folders.
    std::vector<std::pair<std::string, std::string>> environment() const;

private:
    TempDir dir_;
    SessionBus bus_;
    std::unique_ptr<ChildProcess> process_;
};

} // namespace drovane::e2e
