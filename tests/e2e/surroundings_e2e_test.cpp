// Hostile surroundings at start-up: closed standard descriptors, no display,
// no session bus. The program runs as usual or ends with one line and status 1;
// it never hangs, aborts or leaves anything behind.
#include "drovane_run.h"
#include "e2e_cases.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace drovane::e2e {
namespace {

namespace fs = std::filesystem;

// A socket at `path` that hangs up on every connection, at once, so that a
// bus client gives up on it rather than waiting for an answer.
class HangingUpSocket {
public:
    explicit HangingUpSocket(const fs::path& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = path.string();
        if (fd_ < 0 || name.size() >= sizeof address.sun_path) {
            throw std::runtime_error("cannot make a socket at " + name);
        }
        name.copy(address.sun_path, name.size());
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 4) != 0) {
            throw std::runtime_error("cannot listen at " + name);
        }
        answering_ = std::thread([this] { hangUpOnCallers(); });
    }
    ~HangingUpSocket() {
        stopping_ = true;
        answering_.join();
        ::close(fd_);
    }
    HangingUpSocket(const HangingUpSocket&) = delete;
    HangingUpSocket& operator=(const HangingUpSocket&) = delete;

    int callers() const { return callers_; }

private:
    void hangUpOnCallers() {
        while (!stopping_) {
            pollfd waiting{fd_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) == 1) {
                const int caller = ::accept(fd_, nullptr, nullptr);
                if (caller >= 0) {
                    ::close(caller);
                    ++callers_;
                }
            }
        }
    }

    int fd_;
    std::atomic<bool> stopping_ = false;
    std::atomic<int> callers_ = 0;
    std::thread answering_;
};

struct DescriptorCase {
    const char* what;
    std::vector<int> closed;
    DROVANE_E2E_PRINTS_WHAT(DescriptorCase)
};

class ClosedDescriptors : public testing::TestWithParam<DescriptorCase> {};

// Without a runtime directory the toolkit warns on standard error: were the X
// connection on descriptor 2, the warning would corrupt it and the window
// would never come.
TEST_P(ClosedDescriptors, TheProgramRunsAndEndsAsUsual) {
    Surroundings surroundings;
    surroundings.unset = {"XDG_RUNTIME_DIR"};
    surroundings.closed = GetParam().closed;
    DrovaneRun run(surroundings);
    ASSERT_NE(run.changeFrom(1), 0) << "the loop never started: " << run.lastWait();
    run.tap(XK_Escape);
    EXPECT_EQ(run.exitStatus(), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(AtStart, ClosedDescriptors,
                         testing::Values(DescriptorCase{"standard error", {2}},
                                         DescriptorCase{"all three standard descriptors", {0, 1, 2}}),
                         caseName<DescriptorCase>);

struct QuietCase {
    const char* what;
    bool runtimeDirectory; // else XDG_RUNTIME_DIR is not set
    DROVANE_E2E_PRINTS_WHAT(QuietCase)
};

class NothingOnStandardError : public testing::TestWithParam<QuietCase> {};

// Such as from an ssh login or a root shell: the toolkit's notices about its
// runtime directory change nothing and stay off standard error.
TEST_P(NothingOnStandardError, FromStartToEscape) {
    const TempDir dir;
    Surroundings surroundings;
    surroundings.captureStandardError = true;
    if (GetParam().runtimeDirectory) {
        // Open to everyone, which Qt finds fault with.
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        surroundings.set = {{"XDG_RUNTIME_DIR", dir.path().string()}};
    } else {
        surroundings.unset = {"XDG_RUNTIME_DIR"};
    }
    DrovaneRun run(surroundings);
    ASSERT_NE(run.changeFrom(1), 0) << "the loop never started: " << run.lastWait();
    run.tap(XK_Escape);
    EXPECT_EQ(run.exitStatus(), std::optional<int>(0));
    EXPECT_EQ(run.standardError(), "");
}

INSTANTIATE_TEST_SUITE_P(RuntimeDirectory, NothingOnStandardError,
                         testing::Values(QuietCase{"not set", false}, QuietCase{"open to everyone", true}),
                         caseName<QuietCase>);

TEST(NoDisplay, DisplayNotSetEndsWithOneLineAndStatusOne) {
    Surroundings surroundings;
    surroundings.unset = {"DISPLAY"};
    const RunWithoutWindow run = runWithoutWindow("", surroundings);
    EXPECT_EQ(run.status, std::optional<int>(1)) << "134 is an abort";
    EXPECT_EQ(run.standardError, "drovane: cannot open display: DISPLAY is not set\n");
}

TEST(NoDisplay, ADisplayWithNoServerEndsWithOneLineNamingItAndStatusOne) {
    const std::string display = displayWithNoServer();
    const RunWithoutWindow run = runWithoutWindow(display, {});
    EXPECT_EQ(run.status, std::optional<int>(1)) << "134 is an abort";
    EXPECT_EQ(run.standardError, "drovane: cannot open display \"" + display + "\"\n");
}

// The bus library launches a bus through the first dbus-launch it finds,
// falling back on PATH: a stand-in there notes that it was asked.
TEST(SessionBus, NoneIsStartedWhereNoneIsAnnounced) {
    const TempDir dir;
    const fs::path bin = dir.path() / "bin";
    const fs::path home = dir.path() / "home";
    const fs::path runtime = dir.path() / "runtime";
    const fs::path launched = dir.path() / "launched";
    for (const fs::path& made : {bin, home, runtime}) {
        fs::create_directory(made);
    }
    fs::permissions(runtime, fs::perms::owner_all);
    const fs::path launcher = bin / "dbus-launch";
    std::ofstream(launcher) << "#!/bin/sh\ntouch '" << launched.string() << "'\nexit 1\n";
    fs::permissions(launcher, fs::perms::owner_all);

    Surroundings surroundings;
    surroundings.unset = {"DBUS_SESSION_BUS_ADDRESS"};
    const char* path = std::getenv("PATH");
    surroundings.set = {{"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")},
                        {"HOME", home.string()},
                        {"XDG_RUNTIME_DIR", runtime.string()}};
    DrovaneRun run(surroundings);
    ASSERT_NE(run.changeFrom(1), 0) << "the loop never started: " << run.lastWait();
    run.tap(XK_Escape);
    EXPECT_EQ(run.exitStatus(), std::optional<int>(0));
    EXPECT_FALSE(fs::exists(launched)) << "a session bus launcher was run";
    EXPECT_TRUE(fs::is_empty(home)) << "the program wrote under HOME";
}

struct BusCase {
    const char* what;
    bool byAddress; // else by the socket in the runtime directory
    DROVANE_E2E_PRINTS_WHAT(BusCase)
};

class AnnouncedSessionBus : public testing::TestWithParam<BusCase> {};

// Screen readers reach the program through the session bus.
TEST_P(AnnouncedSessionBus, IsUsed) {
    const TempDir dir;
    const fs::path socket = dir.path() / "bus";
    const HangingUpSocket bus(socket);
    Surroundings surroundings;
    if (GetParam().byAddress) {
        surroundings.set = {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket.string()}};
    } else {
        surroundings.unset = {"DBUS_SESSION_BUS_ADDRESS"};
        surroundings.set = {{"XDG_RUNTIME_DIR", dir.path().string()}};
    }
    DrovaneRun run(surroundings);
    ASSERT_NE(run.changeFrom(1), 0) << "the loop never started: " << run.lastWait();
    run.tap(XK_Escape);
    EXPECT_EQ(run.exitStatus(), std::optional<int>(0));
    EXPECT_GT(bus.callers(), 0);
}

INSTANTIATE_TEST_SUITE_P(Announced, AnnouncedSessionBus,
                         testing::Values(BusCase{"by its address", true},
                                         BusCase{"by the runtime directorys socket", false}),
                         caseName<BusCase>);

} // namespace
} // namespace drovane::e2e
