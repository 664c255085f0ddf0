// RAII descriptor and the 127.0.0.1 socket address.
#include "loopback_socket.hpp"

#include <arpa/inet.h>
#include <unistd.h>

namespace vostrelane {

// Closes what it holds first, so a bare reset() just closes, and a negative value leaves nothing
// to close later.
void Fd::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

sockaddr_in loopback_address(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port and address are both stored in network byte order.
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace vostrelane
