// A copy started by a restart waits for the copy it replaces to end.
#pragma once

#include <chrono>

namespace vostrelane {

// Returns at once for a copy that no restart started.
void wait_for_the_copy_restarted_from(std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace vostrelane
