// The health probe of a local platform: GET /api/health on 127.0.0.1 and its judgement.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vostrelane {

struct ProbeLimits {
    std::chrono::milliseconds connect{500};
    // Caps the whole probe (connect, send and read), so a dripping peer
    // cannot hold the runtime's lock.
    std::chrono::milliseconds read{3000};
};

// Far more than the health answer ever needs; a longer answer is not healthy.
inline constexpr std::size_t kLongestHealthAnswer = 64 * 1024;

std::string health_request(std::uint16_t port);

// Healthy exactly when the answer is UTF-8, starts with "HTTP/1.1 200" and
// contains "status":"ok" somewhere in headers or body.
bool is_healthy_answer(std::string_view answer);

// Blocking: runs on the blocking pool. Reads at most kLongestHealthAnswer
// bytes and takes at most `limits.read` in all.
bool probe_health(std::uint16_t port, ProbeLimits limits = {});

}  // namespace vostrelane
