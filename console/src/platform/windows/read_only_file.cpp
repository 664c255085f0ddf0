// Package files on Windows: a C runtime descriptor opened by wide name, binary
// and not inherited.
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <system_error>

#include "read_only_file.hpp"

namespace vostrelane {

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path)
    : descriptor_(::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT)) {}

ReadOnlyFile::~ReadOnlyFile() {
    if (descriptor_ >= 0) ::_close(descriptor_);
}

bool ReadOnlyFile::rewind() const { return ::_lseeki64(descriptor_, 0, SEEK_SET) == 0; }

std::size_t ReadOnlyFile::read_at(std::uint64_t offset, unsigned char* into, std::size_t size) const {
    if (::_lseeki64(descriptor_, static_cast<__int64>(offset), SEEK_SET) < 0)
        throw std::system_error(errno, std::generic_category());
    const int got = ::_read(descriptor_, into, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
    if (got < 0) throw std::system_error(errno, std::generic_category());
    return static_cast<std::size_t>(got);
}

bool flush_to_disk(std::FILE* file) { return std::fflush(file) == 0 && ::_commit(::_fileno(file)) == 0; }

// Windows runs any regular file it is asked to; links do not count.
bool is_program_file(const std::filesystem::path& path) {
    std::error_code failed;
    return std::filesystem::symlink_status(path, failed).type() == std::filesystem::file_type::regular;
}

}  // namespace vostrelane
