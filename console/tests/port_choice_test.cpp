// Port choice: a free preferred port, a taken one, and one left in TIME_WAIT.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include "loopback_socket.hpp"
#include "port_choice.hpp"
#include "test_servers.hpp"

namespace vostrelane {
namespace {

bool plain_bind_works(std::uint16_t port) {
    Fd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    auto address = loopback_address(port);
    return ::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// The server side closes first, so its end of the connection stays in TIME_WAIT
// on `port` after the listener is gone.
void leave_time_wait_on(std::uint16_t port) {
    Fd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int on = 1;
    ::setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    auto address = loopback_address(port);
    ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener.get(), 1), 0);
    Fd client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_EQ(::connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    Fd accepted(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    accepted.reset();
    char byte;
    ASSERT_EQ(::recv(client.get(), &byte, 1, 0), 0);  // sees the server's FIN
}

TEST(PortChoice, FreePreferredPortIsUsed) {
    const auto port = testing::free_port();
    EXPECT_EQ(choose_port(port), port);
}

TEST(PortChoice, TakenPreferredPortGivesAnAssignedOne) {
    testing::CannedServer holder(testing::kHealthyAnswer);
    const auto chosen = choose_port(holder.port());
    EXPECT_NE(chosen, holder.port());
    EXPECT_NE(chosen, 0);
}

TEST(PortChoice, PortInTimeWaitStillCountsAsFree) {
    const auto port = testing::free_port();
    leave_time_wait_on(port);
    ASSERT_FALSE(plain_bind_works(port)) << "no TIME_WAIT was left on the port";
    EXPECT_EQ(choose_port(port), port);
}

}  // namespace
}  // namespace vostrelane
