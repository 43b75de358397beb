#pragma once

class QWidget;

namespace drovane {

// What the window asks of an X11 window manager beyond what Qt's window flags
// can say: a title bar and a border, no buttons and no system menu, and the
// right to be moved and closed. Qt cannot ask for that mix: its flags tie
// closing to a system menu, and without either KWin and mutter refuse
// Alt+F4 and a task bar's Close. Whether a window manager draws a close
// button of its own for a window it may close is its policy.
// The window also leaves Qt's part in the sync protocol (_NET_WM_SYNC_REQUEST),
// which would keep it off the screen under KWin until the first event pass.
class WindowManagerHints {
public:
    // Sets the hints on `window`'s native window under X11; nothing elsewhere.
    // Before the window is shown: window managers read them when it maps.
    static void apply(QWidget& window);
};

} // namespace drovane
