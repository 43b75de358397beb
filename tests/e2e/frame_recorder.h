#pragma once

// The frames a program sends to its window, in the order the X server takes
// them, whatever a screen read would have caught in between.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/record.h>

#include "e2e_clock.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace drovane::e2e {

// Records, through the RECORD extension, the image puts and copies of every
// client that connects after it starts, and keeps a copy of each drawable's
// frame area up to date from them. Each time the window's copy becomes a
// whole frame other than the last, that frame's holder is added. The server
// must offer no MIT-SHM, so the pixels travel in the requests themselves.
class FrameRecorder {
public:
    explicit FrameRecorder(const std::string& display);
    ~FrameRecorder();
    FrameRecorder(const FrameRecorder&) = delete;
    FrameRecorder& operator=(const FrameRecorder&) = delete;

    // The window whose frames count; its pixels are followed from the start.
    void follow(Window window);
    // How many holders were recorded so far.
    std::size_t count() const;
    // The holders recorded from index `from` on, once there are `count` of
    // them (fewer on timeout).
    std::vector<int> holdersFrom(std::size_t from, std::size_t count, Millis timeout) const;
    // How many holders were recorded once the last of them are `tail` (0 on
    // timeout). The recording thread may lag behind what the screen shows.
    std::size_t countEndingWith(const std::vector<int>& tail, Millis timeout) const;
    // Gaps in the recorded requests: the server's RECORD drops some at
    // times. The drawables are read back from the server after each.
    std::size_t lostRequests() const;
    // Requests the recorder could not follow (a pixel format it does not read).
    std::size_t unreadableRequests() const;

private:
    void run();
    static void intercepted(XPointer self, XRecordInterceptData* data);
    void numbered(XID client, unsigned long sequence);
    std::string readBack(Drawable drawable);
    void request(const unsigned char* bytes, std::size_t length);
    void putImage(const unsigned char* bytes, std::size_t length);
    void copyArea(const unsigned char* bytes);
    void gcValues(GContext gc, std::uint32_t mask, const unsigned char* values, std::size_t length);
    void clipRectangles(const unsigned char* bytes, std::size_t length);
    void changed(Drawable drawable);
    std::string& areaOf(Drawable drawable);

    Display* control_ = nullptr;
    Display* data_ = nullptr;
    Display* reader_ = nullptr; // reads a drawable back after a loss, on the recording thread
    XRecordContext context_ = 0;
    std::thread thread_;
    std::atomic<Window> window_{0};

    mutable std::mutex mutex_;
    mutable std::condition_variable recorded_;
    bool started_ = false;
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
    std::unordered_map<XID, unsigned long> sequences_; // each client's last request number
    std::size_t lost_ = 0;
};

} // namespace drovane::e2e
