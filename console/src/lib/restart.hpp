// Restarting the console: the running program is replaced by a fresh copy of itself.
#pragma once

#include <string>
#include <vector>

namespace vostrelane {

// Remembers the program's arguments for a later restart.
void remember_arguments(int argc, char** argv);

// Re-executes /proc/self/exe; returns only when that fails.
void restart_program();

}  // namespace vostrelane
