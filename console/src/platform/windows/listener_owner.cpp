// Listener ownership on Windows: GetExtendedTcpTable names the process that
// owns each listener; the platform counts as ours only when every listener
// that could answer 127.0.0.1:port runs as this user (and, given a holder, is
// the started platform or a process in its job).
#include <winsock2.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>

#include <algorithm>

#include "listener_owner.hpp"
#include "listener_table.hpp"
#include "user_sid.hpp"

namespace vostrelane {

namespace windows {

namespace {

// The listener table of one address family, or nothing when it cannot be read.
std::optional<std::vector<unsigned char>> listener_table(ULONG family) {
    std::vector<unsigned char> buffer(16 * 1024);
    for (int attempt = 0; attempt < 8; ++attempt) {
        DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD result =
            ::GetExtendedTcpTable(buffer.data(), &size, FALSE, family, TCP_TABLE_OWNER_PID_LISTENER, 0);
        if (result == NO_ERROR) return buffer;
        if (result != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
        buffer.resize(size + 4096);  // the table grew meanwhile
    }
    return std::nullopt;
}

std::uint16_t port_of(DWORD field) { return ::ntohs(static_cast<u_short>(field)); }

bool ipv6_takes_loopback(const UCHAR (&address)[16]) {
    static const UCHAR any[16] = {};
    static const UCHAR mapped_loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 127, 0, 0, 1};
    return std::equal(address, address + 16, any) || std::equal(address, address + 16, mapped_loopback);
}

}  // namespace

std::optional<std::vector<Listener>> tcp_listeners() {
    const auto v4 = listener_table(AF_INET);
    if (!v4) return std::nullopt;
    std::vector<Listener> listeners;
    const auto* table4 = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(v4->data());
    for (DWORD i = 0; i < table4->dwNumEntries; ++i) {
        const auto& row = table4->table[i];
        const bool loopback = row.dwLocalAddr == ::htonl(INADDR_LOOPBACK) || row.dwLocalAddr == ::htonl(INADDR_ANY);
        listeners.push_back({port_of(row.dwLocalPort), loopback, row.dwOwningPid});
    }
    if (const auto v6 = listener_table(AF_INET6)) {
        const auto* table6 = reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID*>(v6->data());
        for (DWORD i = 0; i < table6->dwNumEntries; ++i) {
            const auto& row = table6->table[i];
            listeners.push_back({port_of(row.dwLocalPort), ipv6_takes_loopback(row.ucLocalAddr), row.dwOwningPid});
        }
    }
    return listeners;
}

bool listeners_are_ours(const std::vector<Listener>& listeners, std::uint16_t port,
                        const std::function<bool(DWORD owner)>& is_ours) {
    bool any = false;
    for (const auto& listener : listeners) {
        if (listener.port != port || !listener.takes_loopback) continue;
        any = true;
        if (listener.owner == 0 || !is_ours(listener.owner)) return false;
    }
    return any;
}

}  // namespace windows

bool loopback_listener_is_ours(std::uint16_t port, const ChildProcess* holder) {
    const auto listeners = windows::tcp_listeners();
    return listeners && windows::listeners_are_ours(*listeners, port, [holder](DWORD owner) {
               return windows::runs_as_this_user(owner) && (!holder || holder->holds(owner));
           });
}

}  // namespace vostrelane
