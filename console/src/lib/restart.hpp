// Restarting the console: the running program gives way to a fresh copy.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vostrelane {

// Remembers the program's arguments for a later restart.
void remember_arguments(int argc, char** argv);

// Runs `program` with the remembered arguments in place of this process (POSIX:
// exec, same process id; Windows: a new process, then this one ends); answers
// the failure's text only when that fails.
std::string exec_program(const std::filesystem::path& program);

// The same for this program's own executable; returns only when that fails.
void restart_program();

}  // namespace vostrelane
