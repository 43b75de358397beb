#pragma once

// A weston compositor nested in an X server: its output is one X window,
// read with the X harness; its clients find it through a private runtime
// directory and socket.

#include "e2e_clock.h"

#include <sys/types.h>

#include <string>

namespace drovane::e2e {

class WestonCompositor {
public:
    // The caption of weston's output window on the X server.
    static inline const std::string kOutputCaption = "Weston Compositor - screen0";
    static constexpr int kOutputWidth = 640;
    static constexpr int kOutputHeight = 480;

    // Starts weston on `xDisplay` and waits until its socket takes
    // connections. Throws when it does not (with the end of weston's log).
    WestonCompositor(const std::string& xDisplay, Millis timeout);
    // Stops weston and the clients it started, and removes the runtime directory.
    ~WestonCompositor();
    WestonCompositor(const WestonCompositor&) = delete;
    WestonCompositor& operator=(const WestonCompositor&) = delete;

    const std::string& runtimeDir() const { return runtimeDir_; }
    const std::string& socket() const { return socket_; }

private:
    bool acceptsConnections() const;
    bool exited() const;
    std::string logTail() const;
    void stop();

    std::string runtimeDir_;
    std::string socket_ = "drovane-e2e";
    pid_t pid_ = -1;
};

} // namespace drovane::e2e
