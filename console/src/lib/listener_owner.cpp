// Listener ownership from the kernel's socket tables (/proc/net/tcp, /proc/net/tcp6).
#include "listener_owner.hpp"

#include <unistd.h>

#include <array>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vostrelane {

namespace {

// Local addresses, as the kernel prints them, that accept a connection to 127.0.0.1.
constexpr std::array<std::string_view, 4> kLoopbackCapable{
    "0100007F",                          // 127.0.0.1
    "00000000",                          // 0.0.0.0
    "00000000000000000000000000000000",  // ::
    "0000000000000000FFFF00000100007F",  // ::ffff:127.0.0.1
};
// The kernel prints the socket state as two hex digits, and 0A is TCP's listening state, so only
// listeners are counted.
constexpr std::string_view kListenState = "0A";

// Splits on runs of spaces only, so the kernel's column padding yields no empty fields. The
// indexes in scan rely on this: field 1 is the local address, field 3 the state and field 7 the
// owner's uid.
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
void scan(std::string_view table, std::uint16_t port, uid_t uid, int& candidates, int& foreign) {
    // Each round takes the text after one newline up to the next. When no newline follows, the
    // rest is the last line and `begin` becomes npos, which ends the loop. A trailing newline
    // gives one empty line, which is skipped.
    std::size_t begin = table.find('\n');  // the first line names the columns
    while (begin != std::string_view::npos && begin < table.size()) {
        const auto end = table.find('\n', begin + 1);
        const auto line = table.substr(begin + 1, end == std::string_view::npos ? std::string_view::npos : end - begin - 1);
        begin = end;
        const auto fields = fields_of(line);
        if (fields.size() < 8 || fields[3] != kListenState) continue;
        const auto local = fields[1];
        const auto colon = local.find(':');
        if (colon == std::string_view::npos) continue;
        unsigned local_port = 0;
        const auto port_text = local.substr(colon + 1);
        // The port is the hex text after the colon: "0100007F:1F40" gives address "0100007F" and
        // port 8000. A port that does not parse skips the line.
        if (std::from_chars(port_text.data(), port_text.data() + port_text.size(), local_port, 16).ec != std::errc{}) continue;
        if (local_port != port) continue;
        bool capable = false;
        for (auto address : kLoopbackCapable) capable = capable || local.substr(0, colon) == address;
        if (!capable) continue;
        unsigned long owner = 0;
        const auto uid_text = fields[7];
        if (std::from_chars(uid_text.data(), uid_text.data() + uid_text.size(), owner).ec != std::errc{}) {
            ++candidates, ++foreign;  // unreadable: not ours
            continue;
        }
        ++candidates;
        if (owner != uid) ++foreign;
    }
}

std::string read_file(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Both tables feed one pair of counts. The answer is true only when some loopback-capable listener
// is on the port and none belongs to another uid, so two empty tables answer false.
bool listeners_owned_by(std::string_view proc_net_tcp, std::string_view proc_net_tcp6, std::uint16_t port, uid_t uid) {
    int candidates = 0;
    int foreign = 0;
    scan(proc_net_tcp, port, uid, candidates, foreign);
    scan(proc_net_tcp6, port, uid, candidates, foreign);
    return candidates > 0 && foreign == 0;
}

bool loopback_listener_is_ours(std::uint16_t port) {
    return listeners_owned_by(read_file("/proc/net/tcp"), read_file("/proc/net/tcp6"), port, ::getuid());
}

}  // namespace vostrelane
