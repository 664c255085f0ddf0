// Listener ownership from the kernel's socket tables (/proc/net/tcp, /proc/net/tcp6).
#include "proc_net_tcp.hpp"

#include <unistd.h>

#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "listener_owner.hpp"

namespace vostrelane {

namespace {

// Local addresses, as the kernel prints them, that accept a connection to 127.0.0.1.
constexpr std::array<std::string_view, 4> kLoopbackCapable{
    "0100007F",                          // 127.0.0.1
    "00000000",                          // 0.0.0.0
    "00000000000000000000000000000000",  // ::
    "0000000000000000FFFF00000100007F",  // ::ffff:127.0.0.1
};
// Listening sockets only: the state column holds the TCP state in hex.
constexpr std::string_view kListenState = "0A";

// Splits on runs of spaces and drops empty fields; in a table row fields[1] is the local address,
// [3] the state, [7] the owner's uid and [9] the socket inode.
std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const auto start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// Counts the listeners on `port` that could answer loopback, and those not ours.
void scan(std::string_view table, std::uint16_t port, uid_t uid, const SocketInodes& held, int& candidates,
          int& foreign) {
    // Each pass takes the text between one newline and the next; a trailing newline leaves an
    // empty last line, which has too few fields and is skipped.
    std::size_t begin = table.find('\n');  // the first line names the columns
    while (begin != std::string_view::npos && begin < table.size()) {
        const auto end = table.find('\n', begin + 1);
        const auto line = table.substr(begin + 1, end == std::string_view::npos ? std::string_view::npos : end - begin - 1);
        begin = end;
        const auto fields = fields_of(line);
        if (fields.size() < 10 || fields[3] != kListenState) continue;
        const auto local = fields[1];
        const auto colon = local.find(':');
        if (colon == std::string_view::npos) continue;
        unsigned local_port = 0;
        const auto port_text = local.substr(colon + 1);
        // The port after the colon is hex: "0100007F:1F90" is port 8080.
        if (std::from_chars(port_text.data(), port_text.data() + port_text.size(), local_port, 16).ec != std::errc{}) continue;
        if (local_port != port) continue;
        bool capable = false;
        // The address must match one of the four texts exactly, so a listener on another address
        // such as 0200007F is not a candidate.
        for (auto address : kLoopbackCapable) capable = capable || local.substr(0, colon) == address;
        if (!capable) continue;
        unsigned long owner = 0;
        const auto uid_text = fields[7];
        if (std::from_chars(uid_text.data(), uid_text.data() + uid_text.size(), owner).ec != std::errc{}) {
            ++candidates, ++foreign;  // unreadable: not ours
            continue;
        }
        // A listener of this user counts as ours when no holder set is given; with one, its inode
        // must also be among the holder's sockets.
        ++candidates;
        if (owner != uid) {
            ++foreign;
        } else if (held) {
            unsigned long inode = 0;
            const auto inode_text = fields[9];
            if (std::from_chars(inode_text.data(), inode_text.data() + inode_text.size(), inode).ec != std::errc{} ||
                !held->contains(inode)) {
                ++foreign;
            }
        }
    }
}

// An unreadable file yields empty text, which scan treats as a table with no listeners.
std::string read_file(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Both tables feed the same counters. For example, one listener of ours and one of another user on
// the port give 2 candidates and 1 foreign, so the answer is false; no listener at all also gives
// false.
bool listeners_owned_by(std::string_view proc_net_tcp, std::string_view proc_net_tcp6, std::uint16_t port, uid_t uid,
                        const SocketInodes& holder_sockets) {
    int candidates = 0;
    int foreign = 0;
    scan(proc_net_tcp, port, uid, holder_sockets, candidates, foreign);
    scan(proc_net_tcp6, port, uid, holder_sockets, candidates, foreign);
    return candidates > 0 && foreign == 0;
}

// Each descriptor link reading socket:[12345] contributes inode 12345. Links that cannot be read
// or name no socket are skipped, and an unreadable fd folder gives nothing, which turns off the
// holder check.
SocketInodes sockets_held_by(pid_t pid) {
    std::error_code error;
    std::filesystem::directory_iterator descriptors("/proc/" + std::to_string(pid) + "/fd", error);
    if (error) return std::nullopt;
    std::set<unsigned long> inodes;
    constexpr std::string_view prefix = "socket:[";
    for (const auto& entry : descriptors) {
        const auto target = std::filesystem::read_symlink(entry.path(), error).string();
        if (error || !target.starts_with(prefix) || !target.ends_with(']')) continue;
        unsigned long inode = 0;
        const auto digits = std::string_view(target).substr(prefix.size(), target.size() - prefix.size() - 1);
        if (std::from_chars(digits.data(), digits.data() + digits.size(), inode).ec == std::errc{}) inodes.insert(inode);
    }
    return inodes;
}

bool loopback_listener_held_by(std::uint16_t port, std::optional<pid_t> holder) {
    // The holder's descriptors are read first: a listener that appears after
    // that is not among them and does not count.
    const SocketInodes held = holder ? sockets_held_by(*holder) : std::nullopt;
    // The uid is this process's real user, so listeners of other accounts count as foreign.
    return listeners_owned_by(read_file("/proc/net/tcp"), read_file("/proc/net/tcp6"), port, ::getuid(), held);
}

}  // namespace vostrelane

namespace vostrelane {

// Without a holder only the user check applies.
bool loopback_listener_is_ours(std::uint16_t port, const ChildProcess* holder) {
    return loopback_listener_held_by(port, holder ? std::optional<pid_t>(static_cast<pid_t>(holder->id())) : std::nullopt);
}

}  // namespace vostrelane
