// Asset serving: Brotli decompression into the entry's known size, type by extension.
#include "asset_server.hpp"

#include <brotli/decode.h>

#include "mime.hpp"
#include "settings.hpp"

namespace vostrelane {

namespace {

// Error answers share this shape: status and reason as given, a plain-text UTF-8 Content-Type, so
// even a 404 or 500 carries the header WebKit reads.
AssetResponse plain(int status, std::string reason, std::string body) {
    AssetResponse response;
    response.status = status;
    response.reason = std::move(reason);
    response.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    response.body = std::move(body);
    return response;
}

}  // namespace

// Linear scan with exact, case-sensitive comparison: the first header with that name wins, and an
// empty view comes back when none has it.
std::string_view AssetResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (key == name) return value;
    }
    return {};
}

AssetResponse serve_asset(const AssetTable& table, std::string_view path) {
    const auto* entry = table.find(path);
    if (entry == nullptr) return plain(404, "Not Found", "Not found");

    const auto compressed = table.compressed(*entry);
    // The buffer is sized to the entry's recorded size; a result of any other length is treated as
    // damage below, just like a decoder failure.
    std::string body(entry->size, '\0');
    std::size_t decoded = body.size();
    const auto result = BrotliDecoderDecompress(compressed.size(), compressed.data(), &decoded,
                                                reinterpret_cast<std::uint8_t*>(body.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry->size) {
        return plain(500, "Internal Server Error", "The embedded file is damaged");
    }

    // Status keeps its default of 200.
    AssetResponse response;
    response.reason = "OK";
    response.headers.emplace_back("Content-Type", std::string(mime_type_for(path)));
    // Only paths ending in ".html" get the content security policy.
    if (path.ends_with(".html")) response.headers.emplace_back("Content-Security-Policy", std::string(kContentSecurityPolicy));
    response.body = std::move(body);
    return response;
}

}  // namespace vostrelane
