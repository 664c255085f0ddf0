// Adoption is allowed only when the listeners behind 127.0.0.1:port are this user's.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "proc_net_tcp.hpp"
#include "test_servers.hpp"

// environ is the current process environment, handed unchanged to the spawned sleep.
extern char** environ;

namespace vostrelane {
namespace {

// Only the header line: a table equal to kHeader has no rows, as in the "nothing" case and
// wherever the IPv6 table is empty.
const std::string kHeader =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";

std::string row(const char* local, const char* state, int uid) {
    return std::string("   0: ") + local + " 00000000:0000 " + state + " 00000000:00000000 00:00000000 00000000 " +
           std::to_string(uid) + "        0 4242 1 0000000000000000 100 0 0 10 0\n";
}

// One table pair and whether port 8000 counts as owned by uid 1000.
struct Ownership {
    const char* name;
    std::string tcp;
    std::string tcp6;
    bool ours;
};

void PrintTo(const Ownership& value, std::ostream* out) { *out << value.name; }

class ListenerOwnership : public ::testing::TestWithParam<Ownership> {};

TEST_P(ListenerOwnership, JudgesEveryListenerThatCouldAnswer) {
    EXPECT_EQ(listeners_owned_by(GetParam().tcp, GetParam().tcp6, 8000, 1000), GetParam().ours);
}

// A started platform must hold the listener itself (the rows' inode is 4242).
TEST(ListenerHolder, OnlyTheHoldersOwnListenerCounts) {
    const auto tcp = kHeader + row("0100007F:1F40", "0A", 1000);
    // The fifth argument is the set of socket inodes the holder has open; the row counts only if
    // its inode 4242 is in that set, and its uid must still match, as the 1001 case shows.
    EXPECT_TRUE(listeners_owned_by(tcp, kHeader, 8000, 1000, std::set<unsigned long>{17, 4242}));
    EXPECT_FALSE(listeners_owned_by(tcp, kHeader, 8000, 1000, std::set<unsigned long>{17}));
    EXPECT_FALSE(listeners_owned_by(tcp, kHeader, 8000, 1000, std::set<unsigned long>{}));
    EXPECT_FALSE(listeners_owned_by(tcp, kHeader, 8000, 1001, std::set<unsigned long>{4242}));
    EXPECT_TRUE(listeners_owned_by(tcp, kHeader, 8000, 1000, std::nullopt)) << "the system does not say";
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ListenerOwnership,
    ::testing::Values(
        Ownership{"loopback_ours", kHeader + row("0100007F:1F40", "0A", 1000), kHeader, true},
        Ownership{"wildcard_ours", kHeader + row("00000000:1F40", "0A", 1000), kHeader, true},
        Ownership{"loopback_someone_else", kHeader + row("0100007F:1F40", "0A", 1001), kHeader, false},
        Ownership{"ipv6_wildcard_someone_else", kHeader + row("0100007F:1F40", "0A", 1000),
                  kHeader + row("00000000000000000000000000000000:1F40", "0A", 0), false},
        Ownership{"only_a_connection_not_a_listener", kHeader + row("0100007F:1F40", "01", 1000), kHeader, false},
        Ownership{"other_port", kHeader + row("0100007F:1F41", "0A", 1000), kHeader, false},
        Ownership{"other_address_only", kHeader + row("0200A8C0:1F40", "0A", 1000), kHeader, false},
        Ownership{"nothing", kHeader, kHeader, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListenerOwnershipOnThisMachine, OwnListenerIsOurs) {
    testing::CannedServer server(testing::kHealthyAnswer);
    EXPECT_TRUE(loopback_listener_held_by(server.port(), std::nullopt));
    EXPECT_TRUE(loopback_listener_held_by(server.port(), ::getpid()));
    EXPECT_FALSE(loopback_listener_held_by(testing::free_port(), std::nullopt));

    // Another process of this same user does not hold it (it starts without our descriptors).
    pid_t other = -1;
    char sleep_name[] = "sleep", seconds[] = "60";
    char* arguments[] = {sleep_name, seconds, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors from 3 up are closed in the child, so sleep does not inherit the server's
    // listening socket and must not be judged its holder.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    ASSERT_EQ(::posix_spawnp(&other, "sleep", &actions, nullptr, arguments, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_FALSE(loopback_listener_held_by(server.port(), other));
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
}

}  // namespace
}  // namespace vostrelane
