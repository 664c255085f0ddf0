// Port choice by binding a listening socket and closing it again.
#include "port_choice.hpp"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <optional>

#include "loopback_socket.hpp"

namespace vostrelane {

namespace {

std::optional<std::uint16_t> bind_and_read_port(std::uint16_t port) {
    Fd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.valid()) return std::nullopt;
    const int on = 1;
    ::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    auto address = loopback_address(port);
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return std::nullopt;
    if (::listen(socket.get(), 1) != 0) return std::nullopt;
    socklen_t length = sizeof address;
    if (::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::nullopt;
    return ntohs(address.sin_port);
}

}  // namespace

std::uint16_t choose_port(std::uint16_t preferred) {
    if (bind_and_read_port(preferred)) return preferred;
    if (auto assigned = bind_and_read_port(0)) return *assigned;
    return preferred;
}

}  // namespace vostrelane
