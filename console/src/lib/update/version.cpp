/*
 * Parses semantic version text into `Version` and orders two versions. Parsing peels off the build
 * part after the first `+`, then the pre-release after the first `-`. What is left must be exactly
 * three numbers without leading zeros. Comparison checks the three numbers first, then the
 * pre-release parts.
 */
#include "update/version.hpp"

#include <algorithm>
#include <charconv>

namespace vostrelane::update {

namespace {

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ASCII letters, digits and hyphen, non-empty.
bool is_identifier(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

// A numeric part: digits, no leading zero unless it is "0".
std::optional<unsigned long long> number(std::string_view text) {
    // `"0"` passes, `"01"` is refused.
    if (!all_digits(text) || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits beyond the range of unsigned long long fail here with `result_out_of_range`, so they
    // also give nothing.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Empty parts are kept: `"1..2"` gives `{"1","","2"}` and `""` gives `{""}`. The callers' checks
// then refuse them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const auto at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
    // `"1.2.3+build.5"` checks `build` and `5`, then leaves `"1.2.3"`. A bare trailing `+` yields
    // one empty part and is refused.
    if (const auto plus = text.find('+'); plus != std::string_view::npos) {
        for (const auto part : split(text.substr(plus + 1), '.'))
            if (!is_identifier(part)) return std::nullopt;
        text = text.substr(0, plus);
    }
    std::string_view pre;
    // The first `-` starts the pre-release, so later hyphens stay inside it. A bare trailing `-`
    // is refused.
    if (const auto dash = text.find('-'); dash != std::string_view::npos) {
        pre = text.substr(dash + 1);
        if (pre.empty()) return std::nullopt;
        text = text.substr(0, dash);
    }
    const auto core = split(text, '.');
    if (core.size() != 3) return std::nullopt;
    Version version;
    const auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
    if (!major || !minor || !patch) return std::nullopt;
    version.major = *major, version.minor = *minor, version.patch = *patch;
    if (!pre.empty()) {
        for (const auto part : split(pre, '.')) {
            // All-digit parts obey the no-leading-zero rule: `alpha.01` is refused, `alpha.1`
            // accepted.
            if (!is_identifier(part) || (all_digits(part) && !number(part))) return std::nullopt;
            version.pre_release.emplace_back(part);
        }
    }
    return version;
}

int compare_versions(const Version& a, const Version& b) {
    // Major, minor and patch decide first; the first pair that differs settles the order.
    for (const auto& [x, y] : {std::pair{a.major, b.major}, {a.minor, b.minor}, {a.patch, b.patch}})
        if (x != y) return x < y ? -1 : 1;
    // A pre-release orders below its release.
    if (a.pre_release.empty() || b.pre_release.empty())
        return a.pre_release.empty() == b.pre_release.empty() ? 0 : (a.pre_release.empty() ? 1 : -1);
    const auto common = std::min(a.pre_release.size(), b.pre_release.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto& x = a.pre_release[i];
        const auto& y = b.pre_release[i];
        if (x == y) continue;
        const bool x_numeric = all_digits(x), y_numeric = all_digits(y);
        if (x_numeric && y_numeric) {
            // No leading zeros, so a shorter digit string is the smaller number: `"9"` against
            // `"10"` gives -1. This never converts, so long digit runs cannot overflow.
            if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
            return x < y ? -1 : 1;
        }
        if (x_numeric != y_numeric) return x_numeric ? -1 : 1;  // numbers order below words
        // Byte order, so uppercase sorts before lowercase: `"Beta"` < `"alpha"`.
        return x < y ? -1 : 1;
    }
    if (a.pre_release.size() == b.pre_release.size()) return 0;
    // When every shared part is equal, the longer list orders after: 1.0.0-alpha < 1.0.0-alpha.1.
    return a.pre_release.size() < b.pre_release.size() ? -1 : 1;
}

}  // namespace vostrelane::update
