// Choosing the loopback port for a platform the console starts.
#pragma once

#include <cstdint>

namespace vostrelane {

// The preferred port when it can be bound on 127.0.0.1 (SO_REUSEADDR, so a
// connection left in TIME_WAIT does not count as taken), else a port the system
// assigns, else the preferred port all the same.
std::uint16_t choose_port(std::uint16_t preferred);

}  // namespace vostrelane
