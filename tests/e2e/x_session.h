#pragma once

// Plain Xlib + XTest plumbing for driving the real program: a private Xvfb,
// a child process, and a client connection that reads pixels and fakes input.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/types.h>

#include "e2e_clock.h"
#include "surroundings.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace drovane::e2e {

// An Xvfb on a display number it picks itself; stopped when destroyed.
class XvfbServer {
public:
    // `options` go on Xvfb's command line, such as "-extension MIT-SHM".
    explicit XvfbServer(const std::vector<std::string>& options = {});
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// A program started with DISPLAY set and Qt's X11 platform, changed as
// `surroundings` say; killed when destroyed if still alive.
class ChildProcess {
public:
    ChildProcess(const std::string& path, const std::string& display, const Surroundings& surroundings = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The exit status (128 + signal when killed by one), or nothing if the
    // process is still running after `timeout`.
    std::optional<int> waitExit(Millis timeout);
    bool running();
    pid_t pid() const { return pid_; }
    // The processor time the process has used so far, user and system; zero
    // once it has ended.
    Millis processorTime() const;
    // What it wrote on standard error when that was captured; read once it ended.
    std::string standardError() const;

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string errorFile_;
};

// True when a Unix socket at `path` takes a connection now.
bool socketAcceptsConnections(const std::string& path);

// Called in a child just forked from `parent`: the child is killed when the
// test process ends, however that ends, so that a test killed at its
// timeout leaves no server or program behind to slow the tests after it.
void endWithParent(pid_t parent);

// One client connection to the server.
class XSession {
public:
    explicit XSession(const std::string& display);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    Display* display() const { return dpy_; }
    Window root() const;
    Atom atom(const char* name) const;

    // Client windows whose WM_NAME or _NET_WM_NAME is `caption`: children of
    // the root, or inside a window manager's frames.
    std::vector<Window> topLevelsNamed(const std::string& caption) const;
    // Polls until a viewable top-level with that caption exists; 0 if none.
    Window waitForWindow(const std::string& caption, Millis timeout) const;
    bool waitForNoWindow(const std::string& caption, Millis timeout) const;

    bool viewable(Window w) const;
    std::optional<XWindowAttributes> attributes(Window w) const;
    std::optional<XSizeHints> normalHints(Window w) const;
    // A 32-bit property's items, or nothing if it is not set.
    std::optional<std::vector<unsigned long>> property32(Window w, const char* name) const;
    // WM_CLASS: instance name and class name, or nothing if it is not set.
    std::optional<std::pair<std::string, std::string>> windowClass(Window w) const;

    // The area's pixels, one char per pixel: 'b' black, 'w' white, '?' other.
    // Empty when the window cannot be read (gone, unmapped).
    std::string pixels(Window w, int width, int height) const;
    // The same for the area at (x, y) in the window.
    std::string pixels(Window w, int x, int y, int width, int height) const;
    // The same for the area at the top left of `w` as the screen shows it:
    // the root window's pixels there, which a compositing window manager
    // draws, rather than the window's own. Empty when `w` is gone.
    std::string screenPixels(Window w, int width, int height) const;

    // Input, all through XTest. `keysym` gets Shift when its key needs it.
    void tapKey(KeySym keysym) const;
    void moveTo(Window w, int x, int y) const;
    void moveToRoot(int x, int y) const;
    void click() const;
    void doubleClick() const;
    // Gives `w` the keyboard, whatever the pointer is over.
    void focus(Window w) const;
    // Polls until the keyboard goes to `w` or a window inside it; false if it never did.
    bool waitForFocus(Window w, Millis timeout) const;
    // `keysym` with `modifier` held, such as Alt+F4.
    void tapKeyWith(KeySym modifier, KeySym keysym) const;
    // True when another client has grabbed `keysym` with `modifier` (only) on
    // the root window, as a desktop's shortcut service does: the server then
    // refuses this connection the same grab.
    bool keyGrabbedElsewhere(KeySym modifier, KeySym keysym) const;
    // The window manager's close request: WM_PROTOCOLS / WM_DELETE_WINDOW.
    void requestClose(Window w) const;
    // What a task bar's Close sends: _NET_CLOSE_WINDOW to the root window,
    // for the window manager to pass on, or refuse.
    void askWindowManagerToClose(Window w) const;
    // What a task bar's minimise sends, as `xdotool windowminimize` does:
    // WM_CHANGE_STATE, iconic, to the root window for the window manager.
    void askWindowManagerToMinimise(Window w) const;
    // What a task bar sends to bring a window up, restoring it when it is
    // minimised: _NET_ACTIVE_WINDOW, from a pager or task bar.
    void askWindowManagerToActivate(Window w) const;
    // What a pager sends to show another workspace: _NET_CURRENT_DESKTOP.
    void askWindowManagerToShowDesktop(long desktop) const;
    // True once an EWMH window manager runs: _NET_SUPPORTING_WM_CHECK on the
    // root names a window that exists.
    bool windowManagerRuns() const;
    // True once the window manager maps a window of this session's that asks
    // to be shown: it handles map requests, which some window managers drop
    // while they start although they already announce themselves.
    bool windowManagerShowsWindows(Millis timeout) const;
    // Shows a window of this session's, has the window manager activate it,
    // and types `keysym` with `modifier` held until the window manager closes
    // that window (WM_DELETE_WINDOW), retyping only after `retypeAfter`;
    // true once it did within `timeout`.
    bool shortcutClosesAWindow(KeySym modifier, KeySym keysym, Millis retypeAfter, Millis timeout) const;

private:
    Display* dpy_ = nullptr;
};

} // namespace drovane::e2e
