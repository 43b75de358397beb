#pragma once

struct wl_display;

namespace drovane {

// The program's connection to the display server, for what Qt leaves to its
// event loop. Under Wayland, Qt 6.4 sends a window's new content only when the
// event loop next runs, which here is a whole pause after the frame was
// painted; flush() sends it at once. Under X11 Qt sends it itself.
class DisplayConnection {
public:
    // Needs a QGuiApplication.
    DisplayConnection();

    // Sends every request queued for the display server; never waits for it.
    void flush() const;

private:
    wl_display* wayland_ = nullptr;
};

} // namespace drovane
