#include "nested_compositor.h"

#include "x_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace drovane::e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kPollPeriod = 10ms;
constexpr auto kStopPatience = 5s;
constexpr std::size_t kLogTailChars = 2000;

} // namespace

NestedCompositor::NestedCompositor(CompositorKind kind, const std::string& xDisplay, Millis timeout) {
    const std::string runtime = runtimeDir();
    const std::string log = (dir_.path() / "compositor.log").string();
    std::vector<std::string> command;
    std::vector<std::pair<std::string, std::string>> environment{{"DISPLAY", xDisplay},
                                                                 {"XDG_RUNTIME_DIR", runtime},
                                                                 {"XDG_CONFIG_HOME", dir_.sub("config")},
                                                                 {"XDG_CACHE_HOME", dir_.sub("cache")},
                                                                 {"XDG_DATA_HOME", dir_.sub("data")}};
    const std::string width = std::to_string(kOutputWidth);
    const std::string height = std::to_string(kOutputHeight);
    if (kind == CompositorKind::Weston) {
        const std::string config = (dir_.path() / "weston.ini").string();
        // No panel: nothing on the output but the background and the windows,
        // and no launcher a stray click could start.
        std::ofstream(config) << "[core]\nidle-time=0\n[shell]\npanel-position=none\nbackground-color=0xff808080\n";
        // The CPU renderer: exact pixels and no GL on a virtual display.
        command = {"weston",
                   "--backend=x11-backend.so",
                   "--use-pixman",
                   "--config=" + config,
                   "--socket=" + socket_,
                   "--log=" + log,
                   "--width=" + width,
                   "--height=" + height};
        outputCaption_ = "Weston Compositor - screen0";
    } else {
        // The installed kwin_wayland carries file capabilities, which a
        // container may refuse to execute; a copy carries none.
        const std::string copy = (dir_.path() / "kwin_wayland").string();
        std::filesystem::copy_file("/usr/bin/kwin_wayland", copy);
        // Its global shortcuts need a session bus that knows the display.
        bus_ = std::make_unique<SessionBus>(xDisplay, timeout);
        environment.emplace_back("DBUS_SESSION_BUS_ADDRESS", bus_->address());
        // A shortcut for fullscreen, which KWin leaves unset.
        std::ofstream(dir_.sub("config") + "/kglobalshortcutsrc")
            << "[kwin]\nWindow Fullscreen=Meta+F,none,Make Window Fullscreen\n";
        // Qt's software painter: exact pixels, and no GL on a virtual display.
        environment.emplace_back("KWIN_COMPOSE", "Q");
        command = {copy,      "--x11-display", xDisplay,   "--socket", socket_,
                   "--width", width,           "--height", height,     "--no-lockscreen"};
        outputCaption_ = "KDE Wayland Compositor (" + socket_ + ") - Press right control key to grab input";
    }
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) {
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (pid_ == 0) {
        endWithParent(parent);
        // Its own process group: the compositor starts clients of its own
        // (weston's background, the on-screen keyboard), and all of them stop together.
        ::setpgid(0, 0);
        const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(output, STDOUT_FILENO);
        ::dup2(output, STDERR_FILENO);
        for (const auto& [name, value] : environment) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("WAYLAND_SOCKET");
        std::vector<char*> argv;
        for (std::string& argument : command) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::setpgid(pid_, pid_);
    const auto deadline = Clock::now() + timeout;
    while (!socketAcceptsConnections(runtime + "/" + socket_)) {
        if (exited() || Clock::now() >= deadline) {
            const std::string tail = logTail();
            stop();
            throw std::runtime_error(command.front() + " did not open its socket; its log ends:\n" + tail);
        }
        std::this_thread::sleep_for(kPollPeriod);
    }
}

NestedCompositor::~NestedCompositor() { stop(); }

void NestedCompositor::kill() {
    if (pid_ > 0) {
        ::kill(-pid_, SIGKILL);
    }
}

bool NestedCompositor::runScript(const std::string& script) {
    if (!bus_) {
        return false;
    }
    const std::string file = (dir_.path() / ("script-" + std::to_string(++scripts_) + ".js")).string();
    std::ofstream(file) << script;
    const std::string loaded =
        bus_->call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.loadScript", {"string:" + file});
    // A script id, or -1 when KWin refused it.
    if (loaded.find("int32") == std::string::npos || loaded.find("int32 -1") != std::string::npos) {
        return false;
    }
    return !bus_->call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.start").empty();
}

bool NestedCompositor::exited() const {
    // Not reaped yet: while the compositor is a zombie its process group id
    // stays taken, so signalling the group cannot reach anyone else.
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
}

std::string NestedCompositor::logTail() const {
    std::ifstream in(dir_.path() / "compositor.log");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.size() > kLogTailChars ? all.substr(all.size() - kLogTailChars) : all;
}

void NestedCompositor::stop() {
    if (pid_ > 0) {
        ::kill(-pid_, SIGTERM);
        const auto deadline = Clock::now() + kStopPatience;
        while (!exited() && Clock::now() < deadline) {
            std::this_thread::sleep_for(kPollPeriod);
        }
        // Whatever is left of the group, the compositor included if it hangs.
        ::kill(-pid_, SIGKILL);
        int raw = 0;
        while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
}

} // namespace drovane::e2e
