#pragma once

// The real program as a native Wayland client of a compositor (weston or
// KWin) nested in its own Xvfb: the program's window is seen in the
// compositor's output window.
// Xlib stays out of this header: its macros clash with GoogleTest.

#include "drovane_run.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace drovane::e2e {

class NestedCompositor;
enum class CompositorKind;

// What the compositor says of the program's window (KWin's window information).
struct CompositorWindow {
    bool decorated = false; // the compositor draws its frame and title bar
    int width = 0;          // of that frame
    int height = 0;
    int top = 0; // of the frame, in the output
    bool maximized = false;
    bool fullscreen = false;
};

class WaylandRun {
public:
    // Starts a server, the compositor on it and the program on the
    // compositor (no X display for the program), changed as `surroundings`
    // say. Throws when any of that fails.
    explicit WaylandRun(CompositorKind compositor, const Surroundings& surroundings = {});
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
    void tapWith(KeySymbol modifier, KeySymbol keysym);
    // The picture's top-left in the output, once found.
    std::optional<std::pair<int, int>> picture() const { return picture_; }
    // Picks the program's window the way KDE's window information does, by a
    // click on it; nothing when the compositor does not answer (weston).
    std::optional<CompositorWindow> compositorWindow();
    // Ends the compositor at once, as a crash would.
    void killCompositor();
    // True once no frame is at the picture's place (the window minimised or
    // covered); false if one still is after `timeout`.
    bool pictureGone(Millis timeout = kPatience);
    // Runs `script` in the compositor (NestedCompositor::runScript).
    bool runCompositorScript(const std::string& script);

    // Exit status, or nothing while it still runs after `timeout`.
    std::optional<int> exitStatus(Millis timeout = kPatience);
    // Standard error, when the surroundings capture it; read once it ended.
    std::string standardError() const;
    // The processor time the program has spent so far.
    Millis programTime() const;

private:
    HolderSampler sampler();

    std::unique_ptr<XvfbServer> server_;
    std::unique_ptr<XSession> x_;
    std::unique_ptr<NestedCompositor> compositor_;
    std::unique_ptr<ChildProcess> process_;
    WindowId output_ = 0;
    std::optional<std::pair<int, int>> picture_;
};

} // namespace drovane::e2e
