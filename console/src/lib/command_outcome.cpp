// The bridge's one encoding of a reply, valid UTF-8 whatever the texts held.
#include "command_outcome.hpp"

namespace vostrelane {

std::string reply_json(const CommandOutcome& outcome) {
    const auto reply = outcome.succeeded() ? nlohmann::json{{"value", outcome.value}}
                                           : nlohmann::json{{"error", *outcome.error}};
    return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace vostrelane
