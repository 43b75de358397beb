#pragma once

// The frames a program sends to its window, in the order the X server takes
// them, whatever a screen read would have caught in between.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "e2e_clock.h"
#include "request_tap.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace drovane::e2e {

// Follows the image puts and copies of the clients of its own display (a
// RequestTap in front of the server) and keeps a copy of each drawable's
// frame area up to date from them. Each time the window's copy becomes a
// whole frame other than the last, that frame's holder is added. The server
// must offer no MIT-SHM, so the pixels travel in the requests themselves.
//
// Each request is seen before the server gets it, so a frame on the screen
// has always been recorded. (The server's RECORD extension is no substitute:
// when its recording client falls behind, the X server discards the requests
// RECORD hands it while it flushes that client's output, a few at a time.)
class FrameRecorder {
public:
    explicit FrameRecorder(const std::string& serverDisplay);

    // The display the recorded program connects to.
    const std::string& display() const { return tap_.display(); }
    // The window whose frames count; its pixels are followed from the start.
    void follow(Window window);
    // How many holders were recorded so far.
    std::size_t count() const;
    // The holders recorded from index `from` on, once there are `count` of
    // them (fewer on timeout).
    std::vector<int> holdersFrom(std::size_t from, std::size_t count, Millis timeout) const;
    // Requests or clients the recorder could not follow (a pixel format or
    // byte order it does not read): then it may miss frames.
    std::size_t unreadableRequests() const;

private:
    void request(const unsigned char* bytes, std::size_t length);
    void putImage(const unsigned char* bytes, std::size_t length);
    void copyArea(const unsigned char* bytes);
    void gcValues(GContext gc, std::uint32_t mask, const unsigned char* values, std::size_t length);
    void clipRectangles(const unsigned char* bytes, std::size_t length);
    void changed(Drawable drawable);
    std::string& areaOf(Drawable drawable);

    std::atomic<Window> window_{0};

    mutable std::mutex mutex_;
    mutable std::condition_variable recorded_;
    // A graphics context's clip: nothing when it lets every pixel through.
    struct Clip {
        int originX = 0;
        int originY = 0;
        std::optional<std::vector<XRectangle>> rectangles;
        bool lets(int x, int y) const;
    };
    std::unordered_map<GContext, Clip> clips_;
    std::unordered_map<Drawable, std::string> areas_; // 'b', 'w', '?' as XSession::pixels
    std::vector<int> holders_;
    std::size_t unreadable_ = 0;
    // Last, so that it stops passing requests on before the rest goes.
    RequestTap tap_;
};

} // namespace drovane::e2e
