#pragma once

// A display of the harness's own in front of an X server: every client that
// connects to it is passed through to the server byte for byte, and each
// complete request it sends is handed over before it goes on. Nothing can be
// left out or come late: the server gets a request only after the tap has
// seen it.

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>

namespace drovane::e2e {

class RequestTap {
public:
    // One request, whole (a big request with its extended length), in the
    // client's own byte order; `connection` tells the tap's clients apart.
    using Handler = std::function<void(int connection, const unsigned char* bytes, std::size_t length)>;

    // Starts passing the clients of a free display number through to the
    // server at `serverDisplay`. Throws when no display can be set up.
    RequestTap(const std::string& serverDisplay, Handler handler);
    ~RequestTap();
    RequestTap(const RequestTap&) = delete;
    RequestTap& operator=(const RequestTap&) = delete;

    // The display name a client connects to, such as ":5003".
    const std::string& display() const { return display_; }
    // Clients whose requests the tap could not follow: a byte order other
    // than this machine's, or a malformed length. They are still passed on.
    std::size_t unreadableClients() const;

private:
    void run();

    std::string serverSocket_;
    std::string display_;
    std::string socketPath_;
    std::string lockPath_;
    int listening_[2] = {-1, -1}; // the socket's path, and Linux's abstract name
    int wake_[2] = {-1, -1};
    Handler handler_;
    std::thread thread_;
    std::atomic<std::size_t> unreadable_{0};
};

} // namespace drovane::e2e
