// Restart on POSIX by exec: descriptors are close-on-exec, so the new copy takes the
// single-instance lock afresh.
#include "restart.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vostrelane {

namespace {
std::vector<std::string>& remembered() {
    static std::vector<std::string> arguments;
    return arguments;
}
}  // namespace

void remember_arguments(int argc, char** argv) {
    remembered().assign(argv, argv + argc);
}

std::string exec_program(const std::filesystem::path& program) {
    auto texts = remembered();
    if (texts.empty()) texts.emplace_back("vostrelane_console");
    std::vector<char*> argv;
    for (auto& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    return std::strerror(errno);
}

void restart_program() {
    exec_program("/proc/self/exe");
}

}  // namespace vostrelane
