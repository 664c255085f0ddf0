// Answers a request under the app origin from an asset table.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "asset_table.hpp"

namespace vostrelane {

struct AssetResponse {
    int status = 200;
    std::string reason;
    // Content-Type is always among the headers: WebKit reads it from there once
    // headers are set.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    std::string_view header(std::string_view name) const;
};

// The exact path's entry, decompressed, with its MIME type; the HTML page also
// carries the content security policy. Unknown paths answer 404.
AssetResponse serve_asset(const AssetTable& table, std::string_view path);

}  // namespace vostrelane
