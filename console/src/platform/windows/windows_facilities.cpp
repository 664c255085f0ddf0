// Restart through the Windows restart: a new copy, then this one ends.
#include "windows_facilities.hpp"

#include "restart.hpp"

namespace vostrelane::windows {

void WindowsFacilities::restart() { restart_program(); }

}  // namespace vostrelane::windows
