// Files as the update steps need them: a package opened once, so that the file
// whose signature was checked is the file that is unpacked; a download made
// durable before it is kept; and the check that a program is one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace vostrelane {

class ReadOnlyFile {
public:
    // valid() is false when the file cannot be opened.
    explicit ReadOnlyFile(const std::filesystem::path& path);
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile();

    bool valid() const { return descriptor_ >= 0; }
    // The C runtime's descriptor (for libarchive), at the file's start after rewind().
    int descriptor() const { return descriptor_; }
    bool rewind() const;
    // Up to `size` bytes from `offset`, 0 at the end; throws std::system_error.
    std::size_t read_at(std::uint64_t offset, unsigned char* into, std::size_t size) const;

private:
    int descriptor_ = -1;
};

// Flushes `file` and asks the system to put it on disk.
bool flush_to_disk(std::FILE* file);

// A regular file (not a link) that this system would run as a program.
bool is_program_file(const std::filesystem::path& path);

}  // namespace vostrelane
