// Canned loopback servers: one thread each, polling so that they stop promptly.
#include "test_servers.hpp"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace vostrelane::testing {

namespace {

bool readable(int fd, int timeout_ms) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, timeout_ms) > 0;
}

}  // namespace

CannedServer::CannedServer(std::string answer, PeerStyle style, std::uint16_t port,
                           std::optional<std::filesystem::path> stop_file)
    : answer_(std::move(answer)), style_(style), stop_file_(std::move(stop_file)),
      listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const int on = 1;
    ::setsockopt(listener_.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    auto address = loopback_address(port);
    if (::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_.get(), 16) != 0) {
        throw std::runtime_error("the test server cannot listen");
    }
    socklen_t length = sizeof address;
    ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

CannedServer::~CannedServer() {
    stopping_ = true;
    thread_.join();
}

void CannedServer::serve() {
    while (!stopping_) {
        if (stop_file_ && std::filesystem::exists(*stop_file_)) {
            listener_.reset();  // the platform "ends": nothing answers any more
            return;
        }
        if (!readable(listener_.get(), 20)) continue;
        Fd connection(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!connection.valid()) continue;
        char request[2048];
        if (readable(connection.get(), 1000)) ::recv(connection.get(), request, sizeof request, 0);
        if (style_ == PeerStyle::drip) {
            for (std::size_t i = 0; !stopping_; i = (i + 1) % answer_.size()) {
                if (::send(connection.get(), &answer_[i], 1, MSG_NOSIGNAL) != 1) break;
                ::usleep(20'000);
            }
            continue;
        }
        ::send(connection.get(), answer_.data(), answer_.size(), MSG_NOSIGNAL);
        if (style_ == PeerStyle::flood) {
            const std::string blanks(64 * 1024, ' ');
            while (!stopping_ && ::send(connection.get(), blanks.data(), blanks.size(), MSG_NOSIGNAL) > 0) {
            }
            continue;
        }
        if (style_ == PeerStyle::answer_and_hang) {
            while (!stopping_ && !readable(connection.get(), 20)) {
            }
        }
    }
}

std::uint16_t free_port() {
    Fd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    auto address = loopback_address(0);
    ::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

}  // namespace vostrelane::testing
