#pragma once

// The real program as a native Wayland client of weston, which runs nested
// in its own Xvfb: the program's window is seen in weston's output window.
// Xlib stays out of this header: its macros clash with GoogleTest.

#include "drovane_run.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace drovane::e2e {

class WestonCompositor;

class WaylandRun {
public:
    // Starts a server, weston on it and the program on weston (no X display
    // for the program). Throws when any of that fails.
    WaylandRun();
    ~WaylandRun();
    WaylandRun(const WaylandRun&) = delete;
    WaylandRun& operator=(const WaylandRun&) = delete;

    // Waits for a frame of the frame files anywhere in weston's output and
    // keeps its place for shown(); the holder, or 0 if none came in time.
    int findPicture(Millis timeout = kPatience);
    // The holder at the place found; 0 when it is no frame.
    int shown();
    // The next `count` different holders after `from`, in order (fewer on timeout).
    std::vector<int> nextHolders(int from, std::size_t count, Millis timeout = kPatience);
    // Consecutive sightings until `count` different holders were seen.
    std::vector<Sighting> watch(std::size_t count, Millis timeout = kPatience);

    // A click at (x, y) from the picture's top-left (a negative y is above
    // it, in the title bar); the pointer then goes back out of the way.
    void clickAt(int x, int y);
    void tap(KeySymbol keysym);

    // Exit status, or nothing while it still runs after `timeout`.
    std::optional<int> exitStatus(Millis timeout = kPatience);

private:
    HolderSampler sampler();

    std::unique_ptr<XvfbServer> server_;
    std::unique_ptr<XSession> x_;
    std::unique_ptr<WestonCompositor> weston_;
    std::unique_ptr<ChildProcess> process_;
    WindowId output_ = 0;
    std::optional<std::pair<int, int>> picture_;
};

} // namespace drovane::e2e
