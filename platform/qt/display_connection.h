#pragma once

struct wl_display;

namespace drovane {

// The program's connection to the display server, for what Qt leaves out.
//  - Under Wayland, Qt 6.4 sends a window's new content only when the event
//    loop next runs, which here is a whole pause after the frame was painted;
//    flush() sends it at once. Under X11 Qt sends it itself.
//  - Whether the window system draws title bars: an X11 window manager
//    does; a Wayland compositor only where it offers server-side decorations
//    (xdg-decoration, as KWin does; mutter and weston do not).
class DisplayConnection {
public:
    // Needs a QGuiApplication.
    DisplayConnection();

    // True when the window system draws the window's title bar.
    bool drawsTitleBars() const { return drawsTitleBars_; }

    // Sends every request queued for the display server; never waits for it.
    void flush() const;

private:
    wl_display* wayland_ = nullptr;
    bool drawsTitleBars_ = true;
};

} // namespace drovane
