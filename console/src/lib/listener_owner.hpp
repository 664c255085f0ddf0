// Who owns the TCP listener behind a loopback port: a platform is adopted only
// when every listener that could answer 127.0.0.1:port belongs to this user.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string_view>

namespace vostrelane {

// Judges the text of /proc/net/tcp and /proc/net/tcp6. True when at least one
// listener could take 127.0.0.1:port and all of them are owned by `uid`.
bool listeners_owned_by(std::string_view proc_net_tcp, std::string_view proc_net_tcp6, std::uint16_t port, uid_t uid);

// Reads /proc for this machine and this process's user.
bool loopback_listener_is_ours(std::uint16_t port);

}  // namespace vostrelane
