// This process, as the OS layer names it.
#pragma once

#include <cstdint>

namespace vostrelane {

// A process id: a pid on POSIX, a DWORD on Windows.
using ProcessId = std::uint32_t;

ProcessId current_process_id();

}  // namespace vostrelane
