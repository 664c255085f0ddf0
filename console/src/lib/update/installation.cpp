/*
 * Installs, selects and prunes copies of the console that sit side by side under an installation
 * root, as versions/<version> folders plus a relative symlink named current. install_package
 * checks the version name and creates a fresh hidden partial folder. extract unpacks the tar.gz
 * into that folder and refuses unsafe names and entry types. install_package then renames the
 * folder into place and calls point_current, which swaps the link by renaming a newly made
 * temporary link over it. installation_root and current_version read this layout back, and
 * remove_other_versions deletes every entry of versions except the one current names.
 */
#include "update/installation.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "process.hpp"
#include "update/update_error.hpp"

namespace fs = std::filesystem;

namespace vostrelane::update {

namespace {

// Both names are relative, so the link written by point_current reads back as versions/<version>,
// which current_version requires.
constexpr const char* kVersions = "versions";
constexpr const char* kCurrent = "current";
// fresh_partial_folder puts a dot before the version, so a partial folder never clashes with a
// version folder, since version names may not start with a dot.
constexpr std::string_view kPartialMark = ".partial-";

// These let unique_ptr free the libarchive handles on every exit from extract, including each
// throw.
struct ReaderDeleter {
    void operator()(archive* reader) const { archive_read_free(reader); }
};
struct WriterDeleter {
    void operator()(archive* writer) const { archive_write_free(writer); }
};

// A member name the package may hold: relative, without "..", not empty.
bool safe_member(const std::string& name) {
    // The empty name and absolute names are rejected. "a/../../b" fails in the loop, while "a/..b"
    // passes, because only whole path parts equal to ".." count.
    if (name.empty() || name.front() == '/') return false;
    for (const auto& part : fs::path(name))
        if (part == "..") return false;
    return true;
}

// Streams the archive from the file's descriptor straight to disk, one entry at a time. Any
// failure throws package_refused and leaves what was already written for the caller to remove.
void extract(const ReadOnlyFile& file, const fs::path& into) {
    std::unique_ptr<archive, ReaderDeleter> reader(archive_read_new());
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_format_tar(reader.get());
    // The file is rewound first because libarchive reads from the descriptor's current position. 1
    // << 16 is a 65536-byte read block.
    if (!file.rewind() || archive_read_open_fd(reader.get(), file.descriptor(), 1 << 16) != ARCHIVE_OK)
        throw package_refused("it is not a gzip-compressed tar archive");

    std::unique_ptr<archive, WriterDeleter> writer(archive_write_disk_new());
    // The disk writer itself also refuses ".." parts and writing through symlinks. PERM and TIME
    // restore modes and modification times from the archive.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME);
    for (;;) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status != ARCHIVE_OK) throw package_refused(std::string("it is damaged: ") + archive_error_string(reader.get()));
        const char* raw_name = archive_entry_pathname(entry);
        const std::string name = raw_name ? raw_name : "";
        // Names are checked as the package holds them, before they are placed
        // under the (absolute) partial folder.
        if (!safe_member(name)) throw package_refused("it holds a path outside its folder: " + name);
        const auto type = archive_entry_filetype(entry);
        // Hard links, devices, FIFOs and sockets are refused, so only regular files, folders and
        // symbolic links are unpacked.
        if (archive_entry_hardlink(entry) || (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK))
            throw package_refused("it holds something that is not a file, folder or link: " + name);
        // Mode 04755, for example, is written as 0755.
        archive_entry_set_perm(entry, archive_entry_perm(entry) & 0777);  // no set-id or sticky bits
        // The checked relative name becomes an absolute path under the partial folder, so nothing
        // is written relative to the working directory.
        archive_entry_set_pathname(entry, (into / name).c_str());
        if (archive_write_header(writer.get(), entry) != ARCHIVE_OK)
            throw package_refused("it could not be unpacked at " + name + ": " + archive_error_string(writer.get()));
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        // Each data block carries its offset, so sparse entries are written with the same holes.
        for (;;) {
            const int got = archive_read_data_block(reader.get(), &block, &size, &offset);
            if (got == ARCHIVE_EOF) break;
            if (got != ARCHIVE_OK)
                throw package_refused(std::string("it is damaged: ") + archive_error_string(reader.get()));
            if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK)
                throw package_refused("it could not be unpacked at " + name + ": " + archive_error_string(writer.get()));
        }
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
            throw package_refused("it could not be unpacked at " + name + ": " + archive_error_string(writer.get()));
    }
    // Closing writes what the disk writer deferred, such as folder modes and times, so a failure
    // here also refuses the package.
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        throw package_refused(std::string("it could not be unpacked: ") + archive_error_string(writer.get()));
}

}  // namespace

// Requires the fully resolved program folder to have a parent named versions, and ROOT/current to
// resolve to that very folder. For ROOT/versions/1.2.0 while current names versions/1.3.0, the
// answer is nothing.
std::optional<fs::path> installation_root(const fs::path& program_folder) {
    std::error_code failed;
    const auto folder = fs::canonical(program_folder, failed);
    if (failed || folder.parent_path().filename() != kVersions) return std::nullopt;
    const auto root = folder.parent_path().parent_path();
    // current must itself be a link, not a folder.
    if (!fs::is_symlink(root / kCurrent, failed)) return std::nullopt;
    const auto named = fs::canonical(root / kCurrent, failed);
    if (failed || named != folder) return std::nullopt;
    return root;
}

std::optional<std::string> current_version(const fs::path& root) {
    std::error_code failed;
    // Reads the link's own text without resolving it. "versions/1.3.0" gives "1.3.0", while an
    // absolute target or one in another folder gives nothing.
    const auto target = fs::read_symlink(root / kCurrent, failed);
    if (failed || target.parent_path() != kVersions) return std::nullopt;
    return target.filename().string();
}

std::string random_suffix() {
    // Six random bytes become twelve hex characters. The thirteenth slot holds the terminating NUL
    // that sodium_bin2hex writes.
    std::array<unsigned char, 6> bytes;
    randombytes_buf(bytes.data(), bytes.size());
    std::array<char, 13> text;
    sodium_bin2hex(text.data(), text.size(), bytes.data(), bytes.size());
    return text.data();
}

// versions/.<version>.partial-<random>, made new (never one that was there).
fs::path fresh_partial_folder(const fs::path& versions, const std::string& version) {
    // sodium_init must succeed before randombytes_buf is used. Calling it again after it has run
    // is harmless.
    if (sodium_init() < 0) throw package_refused("the versions folder cannot be written");
    // create_directory answers false when the name already exists, so up to 16 random names are
    // tried. Any other error stops the loop at once and throws.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const auto folder = versions / ("." + version + std::string(kPartialMark) + random_suffix());
        std::error_code failed;
        if (fs::create_directory(folder, failed)) return folder;
        if (failed && failed != std::errc::file_exists) break;
    }
    throw package_refused("the versions folder cannot be written");
}

void point_current(const fs::path& root, const std::string& version) {
    // The temporary name carries the process id, so two processes never share it. A stale link
    // from an earlier process with the same id is removed first, because create_symlink fails on
    // an existing name.
    const auto link = root / (std::string(".") + kCurrent + ".new-" + std::to_string(current_process_id()));
    std::error_code ignored;
    fs::remove(link, ignored);
    // The link text is relative, versions/<version>, which is the form current_version accepts.
    fs::create_symlink(fs::path(kVersions) / version, link);
    try {
        fs::rename(link, root / kCurrent);  // rename(2): the swap is atomic
    } catch (...) {
        // A failed rename removes the temporary link and rethrows, leaving current unchanged.
        fs::remove(link, ignored);
        throw;
    }
}

void install_package(const ReadOnlyFile& file, const fs::path& root, const std::string& version) {
    // The version becomes a folder name, so empty names, names starting with a dot (".." or a
    // partial folder's name) and names holding a slash are refused.
    if (version.empty() || version.front() == '.' || version.find('/') != std::string::npos)
        throw package_refused("its version cannot name a folder");
    // Canonical, so that the symlink check sees no link in the folders above.
    std::error_code missing;
    const auto versions = fs::canonical(root, missing) / kVersions;
    if (missing) throw package_refused("the installation folder is gone");
    const fs::path partial = fresh_partial_folder(versions, version);
    std::error_code ignored;
    try {
        // Gives the partial folder mode 0755, whatever the umask made it.
        fs::permissions(partial, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
        extract(file, partial);
        // The unpacked tree must hold the program at its top level before anything replaces an
        // installed copy.
        if (!is_program_file(partial / kProgramName))
            throw package_refused(std::string("it holds no program ") + kProgramName);
        const auto target = versions / version;
        // symlink_status examines the target itself rather than following it, so an existing link
        // or folder named versions/<version> is removed before the rename.
        if (fs::exists(fs::symlink_status(target))) fs::remove_all(target);
        fs::rename(partial, target);
        // If current cannot be repointed, the copy just placed is removed again and the error goes
        // on to the outer handlers.
        try {
            point_current(versions.parent_path(), version);
        } catch (...) {
            fs::remove_all(target, ignored);
            throw;
        }
    } catch (const fs::filesystem_error& error) {
        fs::remove_all(partial, ignored);
        throw package_refused(std::string("it could not be put in place: ") + error.code().message());
    } catch (...) {
        fs::remove_all(partial, ignored);
        throw;
    }
}

void remove_other_versions(const fs::path& root) {
    // Without a readable current link nothing is deleted, so every copy is kept.
    const auto keep = current_version(root);
    if (!keep) return;
    std::error_code failed;
    // A versions folder that cannot be listed ends the loop with the error ignored. Every other
    // entry is removed whatever its type, including partial folders.
    for (const auto& entry : fs::directory_iterator(root / kVersions, failed)) {
        const auto name = entry.path().filename().string();
        if (name == *keep) continue;
        std::error_code ignored;
        fs::remove_all(entry.path(), ignored);
    }
}

}  // namespace vostrelane::update
