// The MIME type that an asset is served with, chosen by its file extension.
#pragma once

#include <string_view>

namespace vostrelane {

// Unknown extensions get "application/octet-stream".
std::string_view mime_type_for(std::string_view path);

}  // namespace vostrelane
