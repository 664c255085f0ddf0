// The hand-over message of a later copy.
#include "single_instance.hpp"

#include <nlohmann/json.hpp>

#include "utf8.hpp"

namespace vostrelane {

std::string hand_over_message(const std::vector<std::string>& arguments, const std::filesystem::path& working_folder) {
    return nlohmann::json{{"args", arguments}, {"cwd", utf8_path(working_folder)}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace vostrelane
