// Exit status wording: decimal codes, hexadecimal crash codes, signals by number.
#include "exit_status.hpp"

#include <cstdio>

namespace vostrelane {

std::string exit_status_text(ExitStatus status) {
    if (status.kind == ExitStatus::Kind::signal) return "signal " + std::to_string(status.value);
    if (status.value & 0x80000000u) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(status.value));
        return std::string("exit code: ") + hex;
    }
    return "exit code: " + std::to_string(status.value);
}

}  // namespace vostrelane
