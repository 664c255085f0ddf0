// The embedded table: every file of the page's build is served, byte for byte,
// with the type of its extension; the HTML carries the content policy exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "asset_server.hpp"
#include "mime.hpp"
#include "settings.hpp"

namespace vostrelane {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes, so the comparison below is byte for byte.
std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Walks every regular file under the page's build folder and asks the table for it by key. For
// example, assets/index-3f2a.js under that folder becomes /assets/index-3f2a.js; generic_string
// gives forward slashes on every platform.
TEST(AssetTable, HoldsEveryFileOfThePageBuild) {
    std::size_t files = 0;
    for (const auto& item : fs::recursive_directory_iterator(VOSTRELANE_PAGE_DIR)) {
        if (!item.is_regular_file()) continue;
        ++files;
        const auto key = "/" + fs::relative(item.path(), VOSTRELANE_PAGE_DIR).generic_string();
        const auto response = serve_asset(page_assets(), key);
        ASSERT_EQ(response.status, 200) << key;
        EXPECT_EQ(response.body, file_bytes(item.path())) << key;
        EXPECT_EQ(response.header("Content-Type"), mime_type_for(key)) << key;
        // Every built file must have an extension the type table knows.
        EXPECT_NE(response.header("Content-Type"), "application/octet-stream") << key;
        const bool is_html = key.ends_with(".html");
        // Only HTML answers carry the content policy; other files have none.
        EXPECT_EQ(response.header("Content-Security-Policy"), is_html ? kContentSecurityPolicy : "") << key;
    }
    // Equal counts mean the table holds no entry beyond the build's files.
    EXPECT_EQ(page_assets().entries.size(), files);
}

TEST(AssetTable, PageCarriesThePolicyWordForWord) {
    const auto response = serve_asset(page_assets(), "/index.html");
    ASSERT_EQ(response.status, 200);
    EXPECT_EQ(response.header("Content-Type"), "text/html");
    EXPECT_EQ(response.header("Content-Security-Policy"),
              "default-src 'self'; connect-src 'self' ipc: http://ipc.localhost http: https:; "
              "img-src 'self' data: blob:; style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
              "script-src 'self'; worker-src 'self' blob:");
}

// Lookups are exact: there is no index page for /, no case folding, no trailing slash, no missing
// leading slash and no resolving of .. steps. Misses answer 404 as plain UTF-8 text.
TEST(AssetTable, OnlyExactPathsAreFound) {
    for (const char* path : {"/", "index.html", "/INDEX.HTML", "/index.html/", "/index.htm", "/missing.js", "",
                             "/../index.html"}) {
        const auto response = serve_asset(page_assets(), path);
        EXPECT_EQ(response.status, 404) << path;
        EXPECT_EQ(response.header("Content-Type"), "text/plain; charset=utf-8") << path;
    }
}

// The type follows the extension of the last path part only. The dot in odd.dir does not count,
// and a name with no extension gets application/octet-stream.
TEST(MimeTypes, FollowThePublishedRegistrations) {
    const std::pair<const char*, const char*> cases[] = {
        {"/index.html", "text/html"},
        {"/assets/index-3f2a.js", "text/javascript"},
        {"/assets/pdf.worker-9c1d.mjs", "text/javascript"},
        {"/assets/index-77aa.css", "text/css"},
        {"/favicon.svg", "image/svg+xml"},
        {"/assets/ibm-plex-mono-latin-400-normal-1b2c.woff", "font/woff"},
        {"/assets/ibm-plex-mono-latin-400-normal-1b2c.woff2", "font/woff2"},
        {"/models/core_router.glb", "model/gltf-binary"},
        {"/assets/odd.dir/file", "application/octet-stream"},
        {"/README", "application/octet-stream"},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(mime_type_for(path), type) << path;
}

}  // namespace
}  // namespace vostrelane
