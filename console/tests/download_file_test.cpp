// Files the page saves: a plain name in the download folder, never over another file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "download_file.hpp"

namespace vostrelane {
namespace {

namespace fs = std::filesystem;

// Only the last name part survives, so leading folders and .. steps go. Control characters, the
// embedded NUL included, become underscores. An empty result, . or .. falls back to download, and
// UTF-8 letters stay as they are.
TEST(DownloadFileName, KeepsOnlyAPlainName) {
    const std::pair<std::string, std::string> cases[] = {
        {"incident-review-1a2b3c4d.pdf", "incident-review-1a2b3c4d.pdf"},
        {"Recovery codes.txt", "Recovery codes.txt"},
        {"../../.bashrc", ".bashrc"},
        {"/etc/passwd", "passwd"},
        {"reports/", "download"},
        {"a\nb\tc.md", "a_b_c.md"},
        {std::string("x\0y.pdf", 7), "x_y.pdf"},
        {"..", "download"},
        {".", "download"},
        {"", "download"},
        {"Jos\xc3\xa9.pdf", "Jos\xc3\xa9.pdf"},
    };
    for (const auto& [suggested, expected] : cases) EXPECT_EQ(download_file_name(suggested), expected) << suggested;
}

// Numbers go before the extension as " (n)". The dangling symlink still counts as taken, so (2) is
// skipped. A folder blocks its name too, and .env is numbered at its end as a name with no
// extension.
TEST(UnusedPath, NumbersTheNameBesideFilesAlreadyThere) {
    std::string pattern = (fs::temp_directory_path() / "console-downloads-XXXXXX").string();
    // mkdtemp fills in the X's to make a fresh folder, so separate runs never meet each other's
    // files.
    const fs::path folder = ::mkdtemp(pattern.data());
    EXPECT_EQ(unused_path_in(folder, "report.pdf"), folder / "report.pdf");
    std::ofstream(folder / "report.pdf") << "older";
    EXPECT_EQ(unused_path_in(folder, "report.pdf"), folder / "report (1).pdf");
    std::ofstream(folder / "report (1).pdf") << "older";
    fs::create_symlink(folder / "nowhere", folder / "report (2).pdf");
    EXPECT_EQ(unused_path_in(folder, "report.pdf"), folder / "report (3).pdf");
    fs::create_directory(folder / "codes");
    EXPECT_EQ(unused_path_in(folder, "codes"), folder / "codes (1)");
    std::ofstream(folder / ".env") << "older";
    EXPECT_EQ(unused_path_in(folder, ".env"), folder / ".env (1)");
    fs::remove_all(folder);
}

}  // namespace
}  // namespace vostrelane
