// Release versions as semantic versions: MAJOR.MINOR.PATCH, an optional
// pre-release after "-" and build data after "+" (which does not order).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vostrelane::update {

struct Version {
    unsigned long long major = 0, minor = 0, patch = 0;
    std::vector<std::string> pre_release;  // empty for a release
};

// Nothing for a text that is not a semantic version ("v1.2.3", "1.2", "01.2.3").
std::optional<Version> parse_version(std::string_view text);

// Negative, zero or positive, as `a` orders before, with or after `b`.
int compare_versions(const Version& a, const Version& b);

}  // namespace vostrelane::update
