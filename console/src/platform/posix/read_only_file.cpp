// Package files on POSIX: a close-on-exec descriptor read with pread.
#include "read_only_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace vostrelane {

// O_CLOEXEC keeps the descriptor out of spawned programs; a failed open leaves -1, which the
// destructor skips.
ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path)
    : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}

ReadOnlyFile::~ReadOnlyFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

bool ReadOnlyFile::rewind() const { return ::lseek(descriptor_, 0, SEEK_SET) == 0; }

// pread leaves the file offset alone and is retried after EINTR; the count may be below `size`,
// and is 0 at end of file.
std::size_t ReadOnlyFile::read_at(std::uint64_t offset, unsigned char* into, std::size_t size) const {
    for (;;) {
        const ssize_t got = ::pread(descriptor_, into, size, static_cast<off_t>(offset));
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw std::system_error(errno, std::generic_category());
    }
}

// fflush moves stdio's buffer to the kernel, then fsync writes the kernel's copy to the device;
// true only when both succeed.
bool flush_to_disk(std::FILE* file) { return std::fflush(file) == 0 && ::fsync(fileno(file)) == 0; }

// lstat does not follow links, so a symlink is never a program file; a regular file also needs the
// owner's execute bit.
bool is_program_file(const std::filesystem::path& path) {
    struct stat info{};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR) != 0;
}

}  // namespace vostrelane
