#pragma once

// A Wayland compositor nested in an X server: its output is one X window,
// read with the X harness; its clients find it through a private runtime
// directory and socket.

#include "e2e_clock.h"
#include "session_bus.h"
#include "temp_dir.h"

#include <sys/types.h>

#include <memory>
#include <string>

namespace drovane::e2e {

enum class CompositorKind {
    Weston, // draws no title bars: the program draws its own
    KWin,   // offers server-side decorations, and draws the title bar
};

class NestedCompositor {
public:
    static constexpr int kOutputWidth = 640;
    static constexpr int kOutputHeight = 480;

    // Starts the compositor on `xDisplay` and waits until its socket takes
    // connections. Throws when it does not (with the end of its log).
    NestedCompositor(CompositorKind kind, const std::string& xDisplay, Millis timeout);
    // Stops it and the clients it started, and removes its folders.
    ~NestedCompositor();
    NestedCompositor(const NestedCompositor&) = delete;
    NestedCompositor& operator=(const NestedCompositor&) = delete;

    // The caption of its output window on the X server.
    const std::string& outputCaption() const { return outputCaption_; }
    std::string runtimeDir() const { return dir_.sub("runtime"); }
    const std::string& socket() const { return socket_; }
    // Its session bus (KWin's); nothing for weston, which needs none.
    const SessionBus* bus() const { return bus_.get(); }
    // Ends it at once, as a crash would.
    void kill();
    // Runs `script`, KWin's JavaScript, as a desktop's task bar or script
    // would act on windows; false where it does not run (weston runs none).
    bool runScript(const std::string& script);

private:
    bool exited() const;
    std::string logTail() const;
    void stop();

    TempDir dir_;
    std::unique_ptr<SessionBus> bus_;
    std::string outputCaption_;
    std::string socket_ = "drovane-e2e";
    pid_t pid_ = -1;
    int scripts_ = 0; // each script loaded under a name of its own
};

} // namespace drovane::e2e
