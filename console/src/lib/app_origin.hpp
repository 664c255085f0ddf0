// Whether an address belongs to the app origin (vostrelane://app): the bridge
// answers only such pages, and the view navigates nowhere else.
#pragma once

#include <string_view>

namespace vostrelane {

bool is_app_origin_uri(std::string_view uri);

// A blob URL that a page of the app origin made ("blob:vostrelane://app/…"):
// the page's files saved for the person.
bool is_app_blob_uri(std::string_view uri);

}  // namespace vostrelane
