// Port choice: a free preferred port, a taken one, and (POSIX) one left in TIME_WAIT.
#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "port_choice.hpp"
#include "test_servers.hpp"

namespace vostrelane {
namespace {

using asio::ip::tcp;

TEST(PortChoice, FreePreferredPortIsUsed) {
    const auto port = testing::free_port();
    EXPECT_EQ(choose_port(port), port);
}

// The listener there binds with SO_REUSEADDR, as servers do; on Windows a
// probe with that option too would bind over it and call the port free.
TEST(PortChoice, TakenPreferredPortGivesAnAssignedOne) {
    testing::CannedServer holder(testing::kHealthyAnswer);
    const auto chosen = choose_port(holder.port());
    EXPECT_NE(chosen, holder.port());
    EXPECT_NE(chosen, 0);
}

#ifndef _WIN32
bool plain_bind_works(std::uint16_t port) {
    asio::io_context context;
    tcp::acceptor socket(context, tcp::v4());
    asio::error_code failed;
    socket.bind({asio::ip::address_v4::loopback(), port}, failed);
    return !failed;
}

// The server side closes first, so its end of the connection stays in TIME_WAIT
// on `port` after the listener is gone.
void leave_time_wait_on(std::uint16_t port) {
    asio::io_context context;
    tcp::acceptor listener(context, {asio::ip::address_v4::loopback(), port}, true);
    tcp::socket client(context);
    client.connect(listener.local_endpoint());
    tcp::socket accepted = listener.accept();
    accepted.close();
    char byte;
    asio::error_code end;
    client.read_some(asio::buffer(&byte, 1), end);
    ASSERT_EQ(end, asio::error::eof);  // sees the server's FIN
}

TEST(PortChoice, PortInTimeWaitStillCountsAsFree) {
    const auto port = testing::free_port();
    leave_time_wait_on(port);
    ASSERT_FALSE(plain_bind_works(port)) << "no TIME_WAIT was left on the port";
    EXPECT_EQ(choose_port(port), port);
}
#endif

}  // namespace
}  // namespace vostrelane
