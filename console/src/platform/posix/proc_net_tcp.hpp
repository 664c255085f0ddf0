// Listener ownership on Linux, read from the kernel's socket tables
// (/proc/net/tcp, /proc/net/tcp6) and a process's descriptors (/proc/<pid>/fd).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

namespace vostrelane {

// The socket inodes a process holds open; nothing when the system does not say.
using SocketInodes = std::optional<std::set<unsigned long>>;

// Judges the text of /proc/net/tcp and /proc/net/tcp6. True when at least one
// listener could take 127.0.0.1:port and all of them are owned by `uid` and,
// when `holder_sockets` says, held open by that process.
bool listeners_owned_by(std::string_view proc_net_tcp, std::string_view proc_net_tcp6, std::uint16_t port, uid_t uid,
                        const SocketInodes& holder_sockets = std::nullopt);

// The sockets among /proc/<pid>/fd; nothing when that cannot be read.
SocketInodes sockets_held_by(pid_t pid);

// Reads /proc for this machine and this process's user; with `holder`, the
// listeners must also be that process's own, where /proc tells.
bool loopback_listener_held_by(std::uint16_t port, std::optional<pid_t> holder);

}  // namespace vostrelane
