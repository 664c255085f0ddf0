// RouterOS command lines and REST paths built from caller data: the text
// either reads back on the device exactly as meant, or the call is refused
// with ValueError.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vn::routeros {

using Field = std::pair<std::string, std::string>;

// A value in the form the command interface reads back unchanged.
std::string quote(std::string_view value);

// One "set" or "add" command line for a menu.
std::string command(std::string_view menu, std::string_view verb, std::optional<std::string_view> id,
                    const std::vector<Field>& fields);

// The REST resource path of a menu, or of one item of it.
std::string rest_path(std::string_view menu, std::optional<std::string_view> id);

// The command line that removes the scheduler entry `name`.
std::string self_remove(std::string_view name);

}  // namespace vn::routeros
