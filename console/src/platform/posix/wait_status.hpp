// An exit status from a waitpid() status word.
#pragma once

#include <sys/wait.h>

#include "exit_status.hpp"

namespace vostrelane {

inline ExitStatus exit_status_from_wait(int status) {
    if (WIFSIGNALED(status)) return ExitStatus::killed_by(WTERMSIG(status));
    return ExitStatus::exited(static_cast<std::uint32_t>(WEXITSTATUS(status)));
}

}  // namespace vostrelane
