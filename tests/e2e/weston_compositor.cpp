#include "weston_compositor.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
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

namespace drovane::e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kPollPeriod = 10ms;
constexpr auto kStopPatience = 5s;
constexpr std::size_t kLogTailChars = 2000;

std::string makePrivateDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "drovane-wayland-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(std::string("cannot make a runtime directory: ") + std::strerror(errno));
    }
    return pattern; // mkdtemp makes it 0700, as a runtime directory must be
}

} // namespace

WestonCompositor::WestonCompositor(const std::string& xDisplay, Millis timeout) : runtimeDir_(makePrivateDir()) {
    const std::string log = runtimeDir_ + "/weston.log";
    const std::string config = runtimeDir_ + "/weston.ini";
    // No panel: nothing on the output but the background and the windows,
    // and no launcher a stray click could start.
    std::ofstream(config) << "[core]\nidle-time=0\n[shell]\npanel-position=none\nbackground-color=0xff808080\n";
    pid_ = ::fork();
    if (pid_ < 0) {
        std::filesystem::remove_all(runtimeDir_);
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (pid_ == 0) {
        // Its own process group: weston starts clients of its own (the shell's
        // background, the on-screen keyboard), and all of them stop together.
        ::setpgid(0, 0);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::setenv("DISPLAY", xDisplay.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("WAYLAND_SOCKET");
        const std::string configArg = "--config=" + config;
        const std::string socketArg = "--socket=" + socket_;
        const std::string logArg = "--log=" + log;
        const std::string widthArg = "--width=" + std::to_string(kOutputWidth);
        const std::string heightArg = "--height=" + std::to_string(kOutputHeight);
        // The CPU renderer: exact pixels and no GL on a virtual display.
        ::execlp("weston", "weston", "--backend=x11-backend.so", "--use-pixman", configArg.c_str(), socketArg.c_str(),
                 logArg.c_str(), widthArg.c_str(), heightArg.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::setpgid(pid_, pid_);
    const auto deadline = Clock::now() + timeout;
    while (!acceptsConnections()) {
        if (exited() || Clock::now() >= deadline) {
            const std::string tail = logTail();
            stop();
            throw std::runtime_error("weston did not open its socket; its log ends:\n" + tail);
        }
        std::this_thread::sleep_for(kPollPeriod);
    }
}

WestonCompositor::~WestonCompositor() { stop(); }

bool WestonCompositor::acceptsConnections() const {
    const std::string path = runtimeDir_ + "/" + socket_;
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

bool WestonCompositor::exited() const {
    // Not reaped yet: while weston is a zombie its process group id stays
    // taken, so signalling the group cannot reach anyone else.
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
}

std::string WestonCompositor::logTail() const {
    std::ifstream in(runtimeDir_ + "/weston.log");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.size() > kLogTailChars ? all.substr(all.size() - kLogTailChars) : all;
}

void WestonCompositor::stop() {
    if (pid_ > 0) {
        ::kill(-pid_, SIGTERM);
        const auto deadline = Clock::now() + kStopPatience;
        while (!exited() && Clock::now() < deadline) {
            std::this_thread::sleep_for(kPollPeriod);
        }
        // Whatever is left of the group, weston included if it hangs.
        ::kill(-pid_, SIGKILL);
        int raw = 0;
        while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir_, ignored);
}

} // namespace drovane::e2e
