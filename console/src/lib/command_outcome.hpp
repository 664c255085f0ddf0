// What a bridge command answers: a JSON value, or an error text for the page.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace vostrelane {

struct CommandOutcome {
    nlohmann::json value;
    std::optional<std::string> error;

    static CommandOutcome ok(nlohmann::json value = nullptr) { return {std::move(value), std::nullopt}; }
    static CommandOutcome fail(std::string text) { return {nullptr, std::move(text)}; }
    bool succeeded() const { return !error.has_value(); }
};

// The reply as it crosses the bridge: {"value": …} or {"error": "…"}. Texts may
// carry paths with any bytes; what is not UTF-8 is replaced, so this never throws.
std::string reply_json(const CommandOutcome& outcome);

}  // namespace vostrelane
