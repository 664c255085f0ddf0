// Strict UTF-8 validation, after the well-formed byte sequences table of Unicode 15, 3.9.
#include "utf8.hpp"

#include <cstdint>

namespace vostrelane {

bool is_valid_utf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto* end = p + bytes.size();
    // The bounds check makes a sequence cut off at the end fail rather than read past it.
    auto continuation = [&](const std::uint8_t* q, std::uint8_t lo = 0x80, std::uint8_t hi = 0xBF) {
        return q < end && *q >= lo && *q <= hi;
    };
    while (p < end) {
        const std::uint8_t b = *p;
        if (b < 0x80) {
            ++p;
        } else if (b >= 0xC2 && b <= 0xDF) {
            if (!continuation(p + 1)) return false;
            p += 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            // After 0xE0 the second byte must be at least 0xA0 to rule out overlongs. After 0xED
            // it must be at most 0x9F to rule out surrogates.
            const std::uint8_t lo = b == 0xE0 ? 0xA0 : 0x80;
            const std::uint8_t hi = b == 0xED ? 0x9F : 0xBF;
            if (!continuation(p + 1, lo, hi) || !continuation(p + 2)) return false;
            p += 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            // 0xF0 needs at least 0x90 to rule out overlongs, and 0xF4 caps at 0x8F to stay at or
            // below U+10FFFF. Lead bytes from 0xF5 up fall to the refusal below.
            const std::uint8_t lo = b == 0xF0 ? 0x90 : 0x80;
            const std::uint8_t hi = b == 0xF4 ? 0x8F : 0xBF;
            if (!continuation(p + 1, lo, hi) || !continuation(p + 2) || !continuation(p + 3)) return false;
            p += 4;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace vostrelane
