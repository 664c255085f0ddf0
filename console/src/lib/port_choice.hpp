// Choosing the loopback port for a platform the console starts.
#pragma once

#include <cstdint>
#include <optional>

namespace vostrelane {

// The preferred port when it can be bound on 127.0.0.1, else a port the
// system assigns, else the preferred port all the same.
std::uint16_t choose_port(std::uint16_t preferred);

// The OS layer: binds a listener on 127.0.0.1:port (0 lets the system choose),
// closes it again and answers the port it had; nothing when the port is taken.
// On POSIX with SO_REUSEADDR, so a connection left in TIME_WAIT does not count
// as taken; on Windows with SO_EXCLUSIVEADDRUSE, where SO_REUSEADDR would let
// the probe bind over a listener that is there.
std::optional<std::uint16_t> bind_loopback_once(std::uint16_t port);

}  // namespace vostrelane
