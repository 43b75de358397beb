#include "session_bus.h"

#include "x_session.h"

#include <stdexcept>
#include <thread>

namespace drovane::e2e {

SessionBus::SessionBus(const std::string& xDisplay, Millis timeout)
    : socket_((dir_.path() / "bus").string()), xDisplay_(xDisplay) {
    Surroundings quiet;
    quiet.quiet = true;
    quiet.arguments = {"--session", "--nofork", "--nopidfile", "--address=" + address()};
    daemon_ = std::make_unique<ChildProcess>("dbus-daemon", xDisplay, quiet);
    const auto deadline = Clock::now() + timeout;
    while (!socketAcceptsConnections(socket_)) {
        if (!daemon_->running() || Clock::now() >= deadline) {
            throw std::runtime_error("the session bus did not start");
        }
        std::this_thread::sleep_for(Millis(5));
    }
}

SessionBus::~SessionBus() = default;

std::string SessionBus::call(const std::string& service, const std::string& object, const std::string& method,
                             const std::vector<std::string>& arguments, Millis timeout) const {
    // dbus-send prints the reply on standard output: send it where it is kept.
    Surroundings send;
    send.captureStandardError = true;
    send.set = {{"DBUS_SESSION_BUS_ADDRESS", address()}};
    send.arguments = {"-c", "exec dbus-send --session --print-reply --reply-timeout=" +
                                std::to_string(timeout.count()) + " --dest=" + service + " " + object + " " + method};
    for (const std::string& argument : arguments) {
        send.arguments.back() += " '" + argument + "'";
    }
    send.arguments.back() += " >&2";
    ChildProcess process("sh", xDisplay_, send);
    if (process.waitExit(timeout + Millis(2000)) != std::optional<int>(0)) {
        return {};
    }
    return process.standardError();
}

} // namespace drovane::e2e
