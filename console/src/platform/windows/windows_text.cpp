// Text conversions and the wording of Windows errors.
#include "windows_text.hpp"

namespace vostrelane::windows {

// Measures first, then converts into a string of exactly that many UTF-16 units, with no
// terminator added. Empty input returns early because a zero-length conversion reports failure.
std::wstring wide(std::string_view utf8_text) {
    if (utf8_text.empty()) return {};
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), static_cast<int>(utf8_text.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), static_cast<int>(utf8_text.size()), text.data(), length);
    return text;
}

// Uses the same measure-then-fill steps as wide, in the other direction.
std::string utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr, nullptr);
    return bytes;
}

namespace {

class WindowsCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }
    std::string message(int code) const override {
        wchar_t* text = nullptr;
        // ALLOCATE_BUFFER makes the system allocate the text and store its address through the
        // pointer passed, hence the cast of &text and the LocalFree below. IGNORE_INSERTS leaves
        // placeholders such as %1 unfilled.
        const DWORD length = ::FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
            static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        if (length == 0 || text == nullptr) return "Windows error " + std::to_string(static_cast<unsigned>(code));
        std::wstring_view worded(text, length);
        // Trailing line breaks, spaces and the final period are trimmed so the text reads inside a
        // longer message, e.g. "Access is denied.\r\n" becomes "Access is denied".
        while (!worded.empty() && (worded.back() == L'\r' || worded.back() == L'\n' || worded.back() == L' ' ||
                                   worded.back() == L'.'))
            worded.remove_suffix(1);
        auto result = utf8(worded);
        ::LocalFree(text);
        return result;
    }
};

}  // namespace

const std::error_category& windows_category() {
    // One instance serves the whole program, because std::error_category compares categories by
    // address.
    static const WindowsCategory category;
    return category;
}

// Must run straight after the failing call, before anything else can change the thread's last
// error.
void throw_last_error(const char* what) {
    throw std::system_error(static_cast<int>(::GetLastError()), windows_category(), what);
}

}  // namespace vostrelane::windows
