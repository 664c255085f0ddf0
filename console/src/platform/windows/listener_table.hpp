// The TCP listeners of this machine that could answer 127.0.0.1, with the
// process that owns each, and the judgement made over them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vostrelane::windows {

struct Listener {
    std::uint16_t port = 0;
    bool takes_loopback = false;  // bound to 127.0.0.1, 0.0.0.0, :: or ::ffff:127.0.0.1
    DWORD owner = 0;              // 0: the system does not say
};

// From GetExtendedTcpTable, IPv4 and IPv6; nothing when the IPv4 table cannot be read.
std::optional<std::vector<Listener>> tcp_listeners();

// True when at least one listener could take 127.0.0.1:port and every one of
// them has a named owner that `is_ours` accepts.
bool listeners_are_ours(const std::vector<Listener>& listeners, std::uint16_t port,
                        const std::function<bool(DWORD owner)>& is_ours);

}  // namespace vostrelane::windows
