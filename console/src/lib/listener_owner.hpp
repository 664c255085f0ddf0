// Who owns the TCP listener behind a loopback port: a platform is adopted only
// when every listener that could answer 127.0.0.1:port belongs to this user, and
// a started one counts as ready only from a listener that it holds itself.
#pragma once

#include <cstdint>

#include "child_process.hpp"

namespace vostrelane {

// The OS layer's answer; with `holder`, the listener must also be held by that
// process (or one it started), where the system tells.
bool loopback_listener_is_ours(std::uint16_t port, const ChildProcess* holder = nullptr);

}  // namespace vostrelane
