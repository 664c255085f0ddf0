// UTF-8 and UTF-16 at the edge of the Windows API, and Windows errors as
// std::system_error with the system's own wording.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <system_error>

namespace vostrelane::windows {

std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view text);

// Error codes of GetLastError(), worded by FormatMessageW (in UTF-8).
const std::error_category& windows_category();

[[noreturn]] void throw_last_error(const char* what);

// A handle closed when it goes (INVALID_HANDLE_VALUE and null are both "none").
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.release()) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() { reset(); }

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE release() {
        HANDLE handle = handle_;
        handle_ = nullptr;
        return handle;
    }
    void reset(HANDLE handle = nullptr) {
        if (valid()) ::CloseHandle(handle_);
        handle_ = handle;
    }

private:
    HANDLE handle_ = nullptr;
};

}  // namespace vostrelane::windows
