#include "window_manager.h"

#include "x_session.h"

#include <X11/keysym.h>

#include <stdexcept>
#include <thread>

namespace drovane::e2e {
namespace {

using namespace std::chrono_literals;

constexpr Millis kStartPatience{20000};

std::vector<std::string> commandOf(WindowManagerKind kind) {
    switch (kind) {
    case WindowManagerKind::Openbox:
        return {"openbox"};
    case WindowManagerKind::Xfwm4:
        return {"xfwm4"};
    case WindowManagerKind::KWin:
    case WindowManagerKind::KWinCompositing:
        return {"kwin_x11"};
    case WindowManagerKind::Mutter:
        return {"mutter", "--x11"};
    }
    throw std::logic_error("unknown window manager");
}

} // namespace

WindowManager::WindowManager(WindowManagerKind kind, const XSession& x, const std::string& xDisplay)
    : bus_(xDisplay, kStartPatience) {
    const std::vector<std::string> command = commandOf(kind);
    Surroundings surroundings;
    surroundings.quiet = true;
    surroundings.set = environment();
    if (kind == WindowManagerKind::KWin) {
        // No compositing: the same window and keys, without rendering on the processor.
        surroundings.set.emplace_back("KWIN_COMPOSE", "N");
    }
    surroundings.arguments.assign(command.begin() + 1, command.end());
    process_ = std::make_unique<ChildProcess>(command.front(), xDisplay, surroundings);
    const auto deadline = Clock::now() + kStartPatience;
    while (!x.windowManagerRuns()) {
        if (!process_->running() || Clock::now() >= deadline) {
            throw std::runtime_error("the window manager " + command.front() + " did not start");
        }
        std::this_thread::sleep_for(10ms);
    }
    if (!x.windowManagerShowsWindows(std::chrono::duration_cast<Millis>(deadline - Clock::now()))) {
        throw std::runtime_error("the window manager " + command.front() + " shows no window");
    }
    if (kind == WindowManagerKind::KWin) {
        // KWin's shortcuts come from KDE's global shortcut service, which the
        // session bus starts; the first shortcut it sees after it grabbed the
        // keys went astray. Typed on an empty desktop, KWin kept Alt+F4 and
        // closed the next window to come up, the program's, seconds later (3
        // of 4 starts). It is spent on a window of the harness's own, typed
        // again only if it closed nothing for a long while, and the harness
        // waits until KWin has closed that window.
        while (!x.keyGrabbedElsewhere(XK_Alt_L, XK_F4)) {
            if (Clock::now() >= deadline) {
                throw std::runtime_error("KWin's global shortcut service did not take Alt+F4");
            }
            std::this_thread::sleep_for(50ms);
        }
        constexpr Millis kRetypeAfter{5000};
        if (!x.shortcutClosesAWindow(XK_Alt_L, XK_F4, kRetypeAfter,
                                     std::chrono::duration_cast<Millis>(deadline - Clock::now()))) {
            throw std::runtime_error("KWin's close shortcut closed no window");
        }
    }
}

WindowManager::~WindowManager() = default;

std::vector<std::pair<std::string, std::string>> WindowManager::environment() const {
    return {{"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
            {"XDG_RUNTIME_DIR", dir_.sub("runtime")},
            {"XDG_CONFIG_HOME", dir_.sub("config")},
            {"XDG_CACHE_HOME", dir_.sub("cache")},
            {"XDG_DATA_HOME", dir_.sub("data")}};
}

} // namespace drovane::e2e
