#pragma once

// A private D-Bus session bus for a desktop's window manager or compositor.
// Started with DISPLAY set, so that the services it starts on demand (KDE's
// global shortcut service) reach the same X server.

#include "e2e_clock.h"
#include "temp_dir.h"

#include <memory>
#include <string>
#include <vector>

namespace drovane::e2e {

class ChildProcess;

class SessionBus {
public:
    // Throws when the bus does not take connections within `timeout`.
    SessionBus(const std::string& xDisplay, Millis timeout);
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // For DBUS_SESSION_BUS_ADDRESS.
    std::string address() const { return "unix:path=" + socket_; }

    // Calls `method` (interface.member) of `object` at `service` with
    // dbus-send's typed `arguments`; its printed reply, empty on failure.
    std::string call(const std::string& service, const std::string& object, const std::string& method,
                     const std::vector<std::string>& arguments = {}, Millis timeout = Millis(10000)) const;

private:
    TempDir dir_;
    std::string socket_;
    std::string xDisplay_;
    std::unique_ptr<ChildProcess> daemon_;
};

} // namespace drovane::e2e
