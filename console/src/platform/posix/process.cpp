// This process on POSIX.
#include "process.hpp"

#include <unistd.h>

namespace vostrelane {

ProcessId current_process_id() { return static_cast<ProcessId>(::getpid()); }

}  // namespace vostrelane
