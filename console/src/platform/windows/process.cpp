// This process on Windows.
#include <windows.h>

#include "process.hpp"

namespace vostrelane {

ProcessId current_process_id() { return ::GetCurrentProcessId(); }

}  // namespace vostrelane
