#include "x_session.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace drovane::e2e {
namespace {

using namespace std::chrono_literals;

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
}

void sleepABit() { std::this_thread::sleep_for(2ms); }

// Reading a window that has just gone away must not end the test process.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

int statusOf(int raw) {
    if (WIFEXITED(raw)) {
        return WEXITSTATUS(raw);
    }
    return 128 + WTERMSIG(raw);
}

void reap(pid_t pid) {
    ::kill(pid, SIGKILL);
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
}

std::string textProperty(Display* dpy, Window w, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(dpy, w, property, 0, 1024, False, type, &actualType, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        if (actualType == type && format == 8) {
            text.assign(reinterpret_cast<const char*>(data), count);
        }
        XFree(data);
    }
    return text;
}

} // namespace

bool socketAcceptsConnections(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

void endWithParent(pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) { // it ended before the request was made
        ::_exit(127);
    }
}

// --- XvfbServer ---------------------------------------------------------

XvfbServer::XvfbServer(const std::vector<std::string>& options) {
    int fds[2];
    if (::pipe(fds) != 0) {
        fail("pipe");
    }
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) {
        fail("fork");
    }
    if (pid_ == 0) {
        endWithParent(parent);
        ::close(fds[0]);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> line = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        line.insert(line.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& word : line) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        ::execvp("Xvfb", argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    const auto deadline = Clock::now() + 20s;
    while (number.empty() || number.back() != '\n') {
        pollfd p{fds[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) {
            break;
        }
        char c = 0;
        if (::read(fds[0], &c, 1) != 1) {
            break;
        }
        number += c;
    }
    ::close(fds[0]);
    if (number.empty() || number.back() != '\n') {
        reap(pid_);
        errno = 0;
        fail("Xvfb did not report its display");
    }
    number.pop_back();
    display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
    ::kill(pid_, SIGTERM);
    int raw = 0;
    for (int i = 0; i < 2500; ++i) {
        if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
            return;
        }
        sleepABit();
    }
    reap(pid_);
}

// --- ChildProcess ---------------------------------------------------------

ChildProcess::ChildProcess(const std::string& path, const std::string& display, const Surroundings& surroundings) {
    int errorFd = -1;
    if (surroundings.captureStandardError) {
        std::string name = "/tmp/drovane-e2e-stderr-XXXXXX";
        errorFd = ::mkstemp(name.data());
        if (errorFd < 0) {
            fail("mkstemp");
        }
        errorFile_ = name;
    }
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) {
        fail("fork");
    }
    if (pid_ == 0) {
        endWithParent(parent);
        ::setenv("DISPLAY", display.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::unsetenv("WAYLAND_DISPLAY");
        for (const auto& [name, value] : surroundings.set) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        for (const std::string& name : surroundings.unset) {
            ::unsetenv(name.c_str());
        }
        if (surroundings.quiet) {
            const int nowhere = ::open("/dev/null", O_WRONLY);
            ::dup2(nowhere, STDOUT_FILENO);
            ::dup2(nowhere, STDERR_FILENO);
        }
        if (errorFd >= 0) {
            ::dup2(errorFd, STDERR_FILENO);
            ::close(errorFd);
        }
        for (const int fd : surroundings.closed) {
            ::close(fd);
        }
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& argument : surroundings.arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        // A bare name is looked up on PATH, as a shell would.
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    if (errorFd >= 0) {
        ::close(errorFd);
    }
}

ChildProcess::~ChildProcess() {
    if (!status_) {
        reap(pid_);
    }
    if (!errorFile_.empty()) {
        ::unlink(errorFile_.c_str());
    }
}

std::string ChildProcess::standardError() const {
    std::string text;
    if (FILE* file = errorFile_.empty() ? nullptr : std::fopen(errorFile_.c_str(), "r")) {
        char buffer[512];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
            text.append(buffer, got);
        }
        std::fclose(file);
    }
    return text;
}

std::optional<int> ChildProcess::waitExit(Millis timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!status_) {
        int raw = 0;
        const pid_t got = ::waitpid(pid_, &raw, WNOHANG);
        if (got == pid_) {
            status_ = statusOf(raw);
        } else if (Clock::now() >= deadline) {
            break;
        } else {
            sleepABit();
        }
    }
    return status_;
}

bool ChildProcess::running() { return !waitExit(Millis(0)); }

Millis ChildProcess::processorTime() const {
    std::ifstream file("/proc/" + std::to_string(pid_) + "/stat");
    std::string stat;
    std::getline(file, stat);
    // After the name in parentheses (which may hold anything): state, then
    // 10 fields up to utime and stime, in clock ticks.
    const auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) {
        return Millis(0);
    }
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    for (int skipped = 0; skipped < 11 && fields >> field; ++skipped) {
    }
    unsigned long long user = 0;
    unsigned long long system = 0;
    if (!(fields >> user >> system)) {
        return Millis(0);
    }
    static const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    return Millis(static_cast<Millis::rep>((user + system) * 1000 / static_cast<unsigned long long>(ticksPerSecond)));
}

// --- XSession ---------------------------------------------------------------

XSession::XSession(const std::string& display) {
    dpy_ = XOpenDisplay(display.c_str());
    if (dpy_ == nullptr) {
        errno = 0;
        fail("cannot open display " + display);
    }
    XSetErrorHandler(ignoreXError);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(dpy_, &event, &error, &major, &minor)) {
        errno = 0;
        fail("no XTest on " + display);
    }
}

XSession::~XSession() { XCloseDisplay(dpy_); }

Window XSession::root() const { return DefaultRootWindow(dpy_); }

Atom XSession::atom(const char* name) const { return XInternAtom(dpy_, name, False); }

namespace {

// A window manager's frame holds the client window a level or two down.
constexpr int kFrameDepth = 3;

void collectNamed(Display* dpy, Window w, const std::string& caption, int depth, std::vector<Window>& found) {
    const std::size_t before = found.size();
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (depth < kFrameDepth && XQueryTree(dpy, w, &rootReturn, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count; ++i) {
            collectNamed(dpy, children[i], caption, depth + 1, found);
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    // The innermost window with the caption is the client's, should its frame carry the caption too.
    if (depth > 0 && found.size() == before &&
        (textProperty(dpy, w, XA_WM_NAME, XA_STRING) == caption ||
         textProperty(dpy, w, XInternAtom(dpy, "_NET_WM_NAME", False), XInternAtom(dpy, "UTF8_STRING", False)) ==
             caption)) {
        found.push_back(w);
    }
}

} // namespace

std::vector<Window> XSession::topLevelsNamed(const std::string& caption) const {
    std::vector<Window> found;
    collectNamed(dpy_, root(), caption, 0, found);
    return found;
}

Window XSession::waitForWindow(const std::string& caption, Millis timeout) const {
    const auto deadline = Clock::now() + timeout;
    do {
        for (const Window w : topLevelsNamed(caption)) {
            if (viewable(w)) {
                return w;
            }
        }
        std::this_thread::sleep_for(1ms);
    } while (Clock::now() < deadline);
    return 0;
}

bool XSession::waitForNoWindow(const std::string& caption, Millis timeout) const {
    const auto deadline = Clock::now() + timeout;
    while (!topLevelsNamed(caption).empty()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        sleepABit();
    }
    return true;
}

std::optional<XWindowAttributes> XSession::attributes(Window w) const {
    XWindowAttributes a{};
    if (XGetWindowAttributes(dpy_, w, &a) == 0) {
        return std::nullopt;
    }
    return a;
}

bool XSession::viewable(Window w) const {
    const auto a = attributes(w);
    return a && a->map_state == IsViewable;
}

std::optional<XSizeHints> XSession::normalHints(Window w) const {
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(dpy_, w, &hints, &supplied) == 0) {
        return std::nullopt;
    }
    return hints;
}

std::optional<std::vector<unsigned long>> XSession::property32(Window w, const char* name) const {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, w, atom(name), 0, 256, False, AnyPropertyType, &actualType, &format, &count, &after,
                           &data) != Success ||
        actualType == None) {
        return std::nullopt;
    }
    std::optional<std::vector<unsigned long>> items;
    if (format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.emplace(values, values + count);
    }
    XFree(data);
    return items;
}

std::optional<std::pair<std::string, std::string>> XSession::windowClass(Window w) const {
    XClassHint hint{};
    if (!XGetClassHint(dpy_, w, &hint))
        return std::nullopt;
    std::pair<std::string, std::string> names{hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : ""};
    XFree(hint.res_name);
    XFree(hint.res_class);
    return names;
}

std::string XSession::pixels(Window w, int width, int height) const { return pixels(w, 0, 0, width, height); }

std::string XSession::pixels(Window w, int x0, int y0, int width, int height) const {
    XImage* image = XGetImage(dpy_, w, x0, y0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                              ZPixmap);
    if (image == nullptr) {
        return {};
    }
    std::string out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), '?');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long rgb = XGetPixel(image, x, y) & 0xFFFFFFUL;
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                rgb == 0 ? 'b' : (rgb == 0xFFFFFFUL ? 'w' : '?');
        }
    }
    XDestroyImage(image);
    return out;
}

std::string XSession::screenPixels(Window w, int width, int height) const {
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    if (!XTranslateCoordinates(dpy_, w, root(), 0, 0, &rootX, &rootY, &child)) {
        return {};
    }
    return pixels(root(), rootX, rootY, width, height);
}

namespace {

KeyCode keyFor(Display* dpy, KeySym keysym) {
    const KeyCode code = XKeysymToKeycode(dpy, keysym);
    if (code == 0) {
        errno = 0;
        fail(std::string("no key types ") + XKeysymToString(keysym));
    }
    return code;
}

} // namespace

void XSession::tapKey(KeySym keysym) const {
    const KeyCode code = keyFor(dpy_, keysym);
    const bool shifted = XkbKeycodeToKeysym(dpy_, code, 0, 0) != keysym &&
                         XkbKeycodeToKeysym(dpy_, code, 0, 1) == keysym;
    const KeyCode shift = XKeysymToKeycode(dpy_, XK_Shift_L);
    if (shifted) {
        XTestFakeKeyEvent(dpy_, shift, True, CurrentTime);
    }
    XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
    if (shifted) {
        XTestFakeKeyEvent(dpy_, shift, False, CurrentTime);
    }
    XSync(dpy_, False);
}

void XSession::tapKeyWith(KeySym modifier, KeySym keysym) const {
    const KeyCode held = keyFor(dpy_, modifier);
    const KeyCode code = keyFor(dpy_, keysym);
    XTestFakeKeyEvent(dpy_, held, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
    XTestFakeKeyEvent(dpy_, held, False, CurrentTime);
    XSync(dpy_, False);
}

namespace {
int refusedRequests = 0;
int countRefusal(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess) {
        ++refusedRequests;
    }
    return 0;
}
} // namespace

bool XSession::keyGrabbedElsewhere(KeySym modifier, KeySym keysym) const {
    const KeyCode code = keyFor(dpy_, keysym);
    XModifierKeymap* map = XGetModifierMapping(dpy_);
    unsigned int mask = 0;
    const KeyCode modifierCode = keyFor(dpy_, modifier);
    for (int bit = 0; bit < 8 && map != nullptr; ++bit) {
        for (int k = 0; k < map->max_keypermod; ++k) {
            if (map->modifiermap[bit * map->max_keypermod + k] == modifierCode) {
                mask |= 1U << bit;
            }
        }
    }
    if (map != nullptr) {
        XFreeModifiermap(map);
    }
    XSync(dpy_, False);
    refusedRequests = 0;
    const auto previous = XSetErrorHandler(countRefusal);
    XGrabKey(dpy_, code, mask, root(), False, GrabModeAsync, GrabModeAsync);
    XSync(dpy_, False);
    const bool refused = refusedRequests > 0;
    if (!refused) {
        XUngrabKey(dpy_, code, mask, root());
    }
    XSync(dpy_, False);
    XSetErrorHandler(previous);
    return refused;
}

void XSession::moveTo(Window w, int x, int y) const {
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(dpy_, w, root(), x, y, &rootX, &rootY, &child);
    moveToRoot(rootX, rootY);
}

void XSession::moveToRoot(int x, int y) const {
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x, y, CurrentTime);
    XSync(dpy_, False);
}

void XSession::click() const {
    XTestFakeButtonEvent(dpy_, Button1, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, Button1, False, CurrentTime);
    XSync(dpy_, False);
}

void XSession::doubleClick() const {
    click();
    // Well inside any double-click interval, but two separate clicks.
    std::this_thread::sleep_for(40ms);
    click();
}

void XSession::focus(Window w) const {
    XSetInputFocus(dpy_, w, RevertToPointerRoot, CurrentTime);
    XSync(dpy_, False);
}

bool XSession::waitForFocus(Window w, Millis timeout) const {
    const auto deadline = Clock::now() + timeout;
    do {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(dpy_, &focused, &revert);
        // The focus may sit on a window of the program's inside its top level.
        for (Window inner = focused; inner != 0 && inner != root();) {
            if (inner == w) {
                return true;
            }
            Window rootReturn = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(dpy_, inner, &rootReturn, &parent, &children, &count) == 0) {
                break;
            }
            if (children != nullptr) {
                XFree(children);
            }
            inner = parent;
        }
        sleepABit();
    } while (Clock::now() < deadline);
    return false;
}

namespace {

// A client message about `w`, sent to `to`.
void sendMessage(Display* dpy, Window to, Window w, Atom type, long first, long second, long mask) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    XSendEvent(dpy, to, False, mask, &event);
    XSync(dpy, False);
}

// A pager or task bar as the source of a request to the window manager: the user asked.
constexpr long kFromTaskBar = 2;

// A request about `w` to the window manager, which watches the root window.
void askWindowManager(Display* dpy, Window w, Atom type, long first, long second) {
    sendMessage(dpy, DefaultRootWindow(dpy), w, type, first, second,
                SubstructureRedirectMask | SubstructureNotifyMask);
}

} // namespace

void XSession::requestClose(Window w) const {
    sendMessage(dpy_, w, w, atom("WM_PROTOCOLS"), static_cast<long>(atom("WM_DELETE_WINDOW")), CurrentTime,
                NoEventMask);
}

void XSession::askWindowManagerToClose(Window w) const {
    askWindowManager(dpy_, w, atom("_NET_CLOSE_WINDOW"), CurrentTime, kFromTaskBar);
}

void XSession::askWindowManagerToMinimise(Window w) const {
    constexpr long kIconicState = 3; // ICCCM's IconicState
    askWindowManager(dpy_, w, atom("WM_CHANGE_STATE"), kIconicState, 0);
}

void XSession::askWindowManagerToActivate(Window w) const {
    askWindowManager(dpy_, w, atom("_NET_ACTIVE_WINDOW"), kFromTaskBar, CurrentTime);
}

void XSession::askWindowManagerToShowDesktop(long desktop) const {
    askWindowManager(dpy_, root(), atom("_NET_CURRENT_DESKTOP"), desktop, CurrentTime);
}

bool XSession::windowManagerRuns() const {
    const auto check = property32(root(), "_NET_SUPPORTING_WM_CHECK");
    return check && !check->empty() && attributes((*check)[0]).has_value();
}

bool XSession::shortcutClosesAWindow(KeySym modifier, KeySym keysym, Millis retypeAfter, Millis timeout) const {
    const auto deadline = Clock::now() + timeout;
    const Window target = XCreateSimpleWindow(dpy_, root(), 0, 0, 64, 64, 0, 0, 0);
    Atom deleteWindow = atom("WM_DELETE_WINDOW");
    XSetWMProtocols(dpy_, target, &deleteWindow, 1);
    XMapWindow(dpy_, target);
    XSync(dpy_, False);
    while (!viewable(target) && Clock::now() < deadline) {
        sleepABit();
    }
    askWindowManagerToActivate(target);
    waitForFocus(target, std::chrono::duration_cast<Millis>(deadline - Clock::now()));
    bool closed = false;
    auto typedAt = Clock::now() - retypeAfter;
    while (!closed && Clock::now() < deadline) {
        if (Clock::now() - typedAt >= retypeAfter) {
            tapKeyWith(modifier, keysym);
            typedAt = Clock::now();
        }
        XEvent event;
        while (XCheckTypedWindowEvent(dpy_, target, ClientMessage, &event)) {
            closed = closed || static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow;
        }
        sleepABit();
    }
    XDestroyWindow(dpy_, target);
    XSync(dpy_, False);
    return closed;
}

bool XSession::windowManagerShowsWindows(Millis timeout) const {
    // A small window, asked again and again to be shown: a request the window
    // manager dropped is made anew.
    constexpr Millis kAskAgain{500};
    const Window probe = XCreateSimpleWindow(dpy_, root(), 0, 0, 16, 16, 0, 0, 0);
    const auto deadline = Clock::now() + timeout;
    bool shown = false;
    while (!shown && Clock::now() < deadline) {
        XMapWindow(dpy_, probe);
        XSync(dpy_, False);
        const auto askedAt = Clock::now();
        while (!(shown = viewable(probe)) && Clock::now() < std::min(deadline, askedAt + kAskAgain)) {
            sleepABit();
        }
        if (!shown) {
            XUnmapWindow(dpy_, probe);
        }
    }
    XDestroyWindow(dpy_, probe);
    XSync(dpy_, False);
    return shown;
}

} // namespace drovane::e2e
