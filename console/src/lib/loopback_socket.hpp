// Small RAII helpers for IPv4 loopback TCP sockets (file descriptors are close-on-exec).
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <utility>

namespace vostrelane {

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) reset(std::exchange(other.fd_, -1));
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

sockaddr_in loopback_address(std::uint16_t port);

}  // namespace vostrelane
