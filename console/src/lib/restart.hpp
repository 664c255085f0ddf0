// Restarting the console: the running program is replaced by a fresh copy.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vostrelane {

// Remembers the program's arguments for a later restart.
void remember_arguments(int argc, char** argv);

// Replaces this process (same process id) by `program` with the remembered
// arguments; answers the failure's text only when that fails.
std::string exec_program(const std::filesystem::path& program);

// Re-executes /proc/self/exe; returns only when that fails.
void restart_program();

}  // namespace vostrelane
