// Extension-to-type table of the embedded assets (module scripts must be text/javascript).
#include "mime.hpp"

#include <array>
#include <utility>

namespace vostrelane {

std::string_view mime_type_for(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kTypes{{
        {".html", "text/html"},
        {".js", "text/javascript"},
        {".mjs", "text/javascript"},
        {".css", "text/css"},
        {".svg", "image/svg+xml"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".glb", "model/gltf-binary"},
    }};
    // Only the last path segment is searched, so a dot in a folder name is never taken for an
    // extension.
    const auto slash = path.rfind('/');
    const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The last dot decides, and matching is case-sensitive: "lib/a.min.js" gives text/javascript,
    // while "A.JS" falls through to octet-stream.
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        const auto extension = name.substr(dot);
        for (const auto& [known, type] : kTypes) {
            if (known == extension) return type;
        }
    }
    return "application/octet-stream";
}

}  // namespace vostrelane
