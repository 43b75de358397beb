#include "request_tap.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <list>
#include <stdexcept>
#include <vector>

namespace drovane::e2e {
namespace {

// Numbers well apart from those the servers pick for themselves.
constexpr int kFirstDisplay = 5000;
constexpr int kLastDisplay = 5999;
constexpr std::size_t kChunk = 64 * 1024;

std::size_t padded(std::size_t length) { return (length + 3) & ~std::size_t{3}; }

std::uint16_t card16(const unsigned char* at) {
    std::uint16_t v = 0;
    std::memcpy(&v, at, sizeof v);
    return v;
}

std::uint32_t card32(const unsigned char* at) {
    std::uint32_t v = 0;
    std::memcpy(&v, at, sizeof v);
    return v;
}

sockaddr_un unixAddress(const std::string& path, bool abstract, socklen_t& length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0; // an abstract name starts with a zero byte
    if (path.size() + offset >= sizeof(address.sun_path)) {
        throw std::runtime_error("socket path too long: " + path);
    }
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    return address;
}

int listenOn(const std::string& path, bool abstract) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return -1;
    }
    socklen_t length = 0;
    const sockaddr_un address = unixAddress(path, abstract, length);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int connectTo(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    socklen_t length = 0;
    const sockaddr_un address = unixAddress(path, false, length);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// The requests in what one client sends: its connection set-up first, then
// requests, each with its length in its header (a big request's in the word
// after it).
class RequestStream {
public:
    // False once the stream cannot be followed; it is then no longer read.
    bool feed(const unsigned char* bytes, std::size_t length, const RequestTap::Handler& handler, int connection) {
        if (unreadable_) {
            return false;
        }
        pending_.insert(pending_.end(), bytes, bytes + length);
        std::size_t at = 0;
        while (!unreadable_) {
            const std::size_t left = pending_.size() - at;
            const unsigned char* next = pending_.data() + at;
            if (!setUp_) {
                constexpr std::size_t kHeader = 12;
                if (left < kHeader) {
                    break;
                }
                if (next[0] != 'l') { // most significant byte first: not this machine's order
                    unreadable_ = true;
                    break;
                }
                const std::size_t whole = kHeader + padded(card16(next + 6)) + padded(card16(next + 8));
                if (left < whole) {
                    break;
                }
                at += whole;
                setUp_ = true;
                continue;
            }
            if (left < 4) {
                break;
            }
            std::size_t whole = std::size_t{card16(next + 2)} * 4;
            if (whole == 0) {
                if (left < 8) {
                    break;
                }
                whole = std::size_t{card32(next + 4)} * 4;
                if (whole < 8) {
                    unreadable_ = true;
                    break;
                }
            }
            if (left < whole) {
                break;
            }
            handler(connection, next, whole);
            at += whole;
        }
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
        return !unreadable_;
    }

private:
    bool setUp_ = false;
    bool unreadable_ = false;
    std::vector<unsigned char> pending_;
};

// One client and its connection to the server, with what each side has yet
// to take.
struct Passage {
    int id = 0;
    int client = -1;
    int server = -1;
    std::string toServer;
    std::string toClient;
    RequestStream requests;
    bool followed = true;
    bool clientGone = false; // what it sent still goes to the server, as a server reads to the end
    bool serverGone = false;
};

// Writes what `fd` takes now of `pending`; false when the peer is gone. A
// peer gone (the X server ended under the program) is an error here, not the
// SIGPIPE that write() would raise and that ends the whole test process.
bool drain(int fd, std::string& pending) {
    while (!pending.empty()) {
        const ssize_t written = ::send(fd, pending.data(), pending.size(), MSG_NOSIGNAL);
        if (written < 0) {
            return errno == EAGAIN || errno == EINTR;
        }
        pending.erase(0, static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

RequestTap::RequestTap(const std::string& serverDisplay, Handler handler)
    : serverSocket_("/tmp/.X11-unix/X" + serverDisplay.substr(serverDisplay.find(':') + 1)),
      handler_(std::move(handler)) {
    for (int number = kFirstDisplay; number <= kLastDisplay && display_.empty(); ++number) {
        // The lock file claims the number, as a server's does.
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        const int lockFd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (lockFd < 0) {
            continue;
        }
        char pid[16];
        const int n = std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(::getpid()));
        const bool written = ::write(lockFd, pid, static_cast<std::size_t>(n)) == n;
        ::close(lockFd);
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        if (written && ::access(path.c_str(), F_OK) != 0) {
            listening_[0] = listenOn(path, false);
            listening_[1] = listening_[0] < 0 ? -1 : listenOn(path, true);
            if (listening_[1] >= 0) {
                display_ = ":" + std::to_string(number);
                socketPath_ = path;
                lockPath_ = lock;
                break;
            }
            if (listening_[0] >= 0) {
                ::close(listening_[0]);
                ::unlink(path.c_str());
                listening_[0] = -1;
            }
        }
        ::unlink(lock.c_str());
    }
    if (display_.empty() || ::pipe2(wake_, O_CLOEXEC) != 0) {
        throw std::runtime_error("no display number was free for the request tap");
    }
    thread_ = std::thread([this] { run(); });
}

RequestTap::~RequestTap() {
    const char stop = 0;
    (void)!::write(wake_[1], &stop, 1);
    thread_.join();
    for (const int fd : {listening_[0], listening_[1], wake_[0], wake_[1]}) {
        ::close(fd);
    }
    ::unlink(socketPath_.c_str());
    ::unlink(lockPath_.c_str());
}

std::size_t RequestTap::unreadableClients() const { return unreadable_.load(); }

void RequestTap::run() {
    std::list<Passage> passages;
    int nextId = 1;
    std::vector<unsigned char> chunk(kChunk);
    for (;;) {
        std::vector<pollfd> watched{{wake_[0], POLLIN, 0}, {listening_[0], POLLIN, 0}, {listening_[1], POLLIN, 0}};
        for (const Passage& p : passages) {
            // A negative descriptor is left out of the poll.
            watched.push_back(
                {p.clientGone ? -1 : p.client, static_cast<short>(POLLIN | (p.toClient.empty() ? 0 : POLLOUT)), 0});
            watched.push_back({p.server, static_cast<short>(POLLIN | (p.toServer.empty() ? 0 : POLLOUT)), 0});
        }
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (watched[0].revents != 0) {
            break;
        }
        std::size_t at = 3;
        for (Passage& p : passages) {
            const pollfd& fromClient = watched[at++];
            const pollfd& fromServer = watched[at++];
            if (fromClient.revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::read(p.client, chunk.data(), chunk.size());
                if (n > 0) {
                    // Seen before the server can act on it.
                    if (p.followed && !p.requests.feed(chunk.data(), static_cast<std::size_t>(n), handler_, p.id)) {
                        p.followed = false;
                        ++unreadable_;
                    }
                    p.toServer.append(reinterpret_cast<const char*>(chunk.data()), static_cast<std::size_t>(n));
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    p.clientGone = true;
                }
            }
            if (fromServer.revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::read(p.server, chunk.data(), chunk.size());
                if (n > 0) {
                    p.toClient.append(reinterpret_cast<const char*>(chunk.data()), static_cast<std::size_t>(n));
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    p.serverGone = true;
                }
            }
            if (!drain(p.server, p.toServer)) {
                p.serverGone = true;
            }
            if (!p.clientGone && !drain(p.client, p.toClient)) {
                p.clientGone = true;
            }
        }
        // New connections join after the walk above: the poll list has no entries
        // for them yet.
        for (int l = 1; l <= 2; ++l) {
            if (!(watched[static_cast<std::size_t>(l)].revents & POLLIN)) {
                continue;
            }
            const int client = ::accept4(watched[static_cast<std::size_t>(l)].fd, nullptr, nullptr,
                                         SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client < 0) {
                continue;
            }
            const int server = connectTo(serverSocket_);
            if (server < 0) {
                ::close(client); // the client sees the server gone, as without the tap
                continue;
            }
            passages.push_back({nextId++, client, server, {}, {}, {}, true, false, false});
        }
        // A client that hung up is gone once the server has what it sent; a
        // server that hung up breaks the connection at once.
        for (auto p = passages.begin(); p != passages.end();) {
            if (p->serverGone || (p->clientGone && p->toServer.empty())) {
                ::close(p->client);
                ::close(p->server);
                p = passages.erase(p);
            } else {
                ++p;
            }
        }
    }
    for (Passage& p : passages) {
        ::close(p.client);
        ::close(p.server);
    }
}

} // namespace drovane::e2e
