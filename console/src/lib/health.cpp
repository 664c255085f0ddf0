// Health probe: a non-blocking connect, one request, read until the peer closes
// or the probe's deadline passes, then judge whatever arrived.
#include "health.hpp"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "loopback_socket.hpp"
#include "utf8.hpp"

namespace vostrelane {

namespace {

using Clock = std::chrono::steady_clock;

int remaining_ms(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool wait_for(int fd, short events, int timeout_ms) {
    pollfd entry{fd, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, timeout_ms);
        if (ready < 0 && errno == EINTR) continue;
        return ready > 0;
    }
}

bool connect_within(int fd, std::uint16_t port, int timeout_ms) {
    const auto address = loopback_address(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
    if (errno != EINPROGRESS) return false;
    if (!wait_for(fd, POLLOUT, timeout_ms)) return false;
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool send_all(int fd, std::string_view data, Clock::time_point deadline) {
    while (!data.empty()) {
        const auto sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            data.remove_prefix(static_cast<std::size_t>(sent));
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait_for(fd, POLLOUT, remaining_ms(deadline))) return false;
        } else {
            return false;
        }
    }
    return true;
}

// Everything the peer sends before it closes, or nothing when that runs past
// the size cap; a time-out ends the reading with what arrived so far.
std::optional<std::string> read_until_closed(int fd, Clock::time_point deadline) {
    std::string answer;
    char buffer[4096];
    for (;;) {
        // The deadline is checked on its own: a peer that always has more to
        // send keeps the socket readable, and poll never times out then.
        if (Clock::now() >= deadline || !wait_for(fd, POLLIN, remaining_ms(deadline))) break;
        const auto got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            if (answer.size() + static_cast<std::size_t>(got) > kLongestHealthAnswer) return std::nullopt;
            answer.append(buffer, static_cast<std::size_t>(got));
        } else if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        } else {
            break;  // closed by the peer, or a read error
        }
    }
    return answer;
}

}  // namespace

std::string health_request(std::uint16_t port) {
    return "GET /api/health HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nConnection: close\r\n\r\n";
}

bool is_healthy_answer(std::string_view answer) {
    return is_valid_utf8(answer) && answer.starts_with("HTTP/1.1 200") &&
           answer.find("\"status\":\"ok\"") != std::string_view::npos;
}

bool probe_health(std::uint16_t port, ProbeLimits limits) {
    const auto deadline = Clock::now() + limits.read;
    Fd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.valid()) return false;
    const int connect_ms = std::min(static_cast<int>(limits.connect.count()), remaining_ms(deadline));
    if (!connect_within(socket.get(), port, connect_ms)) return false;
    if (!send_all(socket.get(), health_request(port), deadline)) return false;
    const auto answer = read_until_closed(socket.get(), deadline);
    return answer && is_healthy_answer(*answer);
}

}  // namespace vostrelane
