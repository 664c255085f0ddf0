// How the console words the way a platform process ended.
#pragma once

#include <cstdint>
#include <string>

namespace vostrelane {

struct ExitStatus {
    enum class Kind { code, signal };
    Kind kind = Kind::code;
    std::uint32_t value = 0;

    static ExitStatus exited(std::uint32_t code) { return {Kind::code, code}; }
    static ExitStatus killed_by(int signal) { return {Kind::signal, static_cast<std::uint32_t>(signal)}; }
};

// "exit code: 1", "exit code: 0xc0000005" (highest bit set), "signal 9".
std::string exit_status_text(ExitStatus status);

}  // namespace vostrelane
