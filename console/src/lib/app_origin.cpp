// App-origin test: the exact scheme and host, then the end, a path, a query or a fragment.
#include "app_origin.hpp"

#include "settings.hpp"

namespace vostrelane {

bool is_app_origin_uri(std::string_view uri) {
    if (!uri.starts_with(kAppOrigin)) return false;
    const auto rest = uri.substr(kAppOrigin.size());
    // Anything else after the host (a port, "@", ".evil", more letters) is another origin.
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

bool is_app_blob_uri(std::string_view uri) {
    constexpr std::string_view kBlob = "blob:";
    if (!uri.starts_with(kBlob)) return false;
    const auto rest = uri.substr(kBlob.size());
    return is_app_origin_uri(rest) && rest.size() > kAppOrigin.size() && rest[kAppOrigin.size()] == '/';
}

}  // namespace vostrelane
