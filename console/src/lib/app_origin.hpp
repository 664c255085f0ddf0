// Whether an address belongs to the app origin (vostrelane://app): the bridge
// answers only such pages, and the view navigates nowhere else.
#pragma once

#include <string_view>

namespace vostrelane {

bool is_app_origin_uri(std::string_view uri);

}  // namespace vostrelane
