// The port probe on POSIX: SO_REUSEADDR, so TIME_WAIT leftovers do not count.
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "port_choice.hpp"

namespace vostrelane {

std::optional<std::uint16_t> bind_loopback_once(std::uint16_t port) {
    asio::io_context context;
    asio::ip::tcp::acceptor acceptor(context);
    asio::error_code failed;
    acceptor.open(asio::ip::tcp::v4(), failed);
    if (!failed) acceptor.set_option(asio::socket_base::reuse_address(true), failed);
    if (!failed) acceptor.bind({asio::ip::address_v4::loopback(), port}, failed);
    if (!failed) acceptor.listen(1, failed);
    if (failed) return std::nullopt;
    const auto bound = acceptor.local_endpoint(failed);
    if (failed) return std::nullopt;
    return bound.port();
}

}  // namespace vostrelane
