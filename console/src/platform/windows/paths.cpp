// The console's folders on Windows: its executable's folder and the
// LocalAppData known folder joined with the application identifier.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <stdexcept>
#include <vector>

#include "paths.hpp"
#include "settings.hpp"
#include "windows_text.hpp"

namespace fs = std::filesystem;

namespace vostrelane {

namespace {

fs::path local_app_data() {
    PWSTR folder = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &folder);
    if (FAILED(result)) {
        ::CoTaskMemFree(folder);
        throw std::runtime_error("the per-user data folder cannot be found: the LocalAppData known folder is missing");
    }
    fs::path path(folder);
    ::CoTaskMemFree(folder);
    return path;
}

}  // namespace

fs::path executable_folder() {
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) windows::throw_last_error("the console's own folder cannot be found");
        if (length < name.size()) return fs::path(std::wstring(name.data(), length)).parent_path();
        name.resize(name.size() * 2);  // cut short: try a longer buffer
    }
}

fs::path user_data_folder() { return local_app_data() / windows::wide(kAppIdentifier); }

fs::path user_cache_folder() { return user_data_folder() / L"cache"; }

// As the person finds it in Explorer's address bar; the platform writes there.
std::string platform_log_folder() { return "%LOCALAPPDATA%\\Vostrelane\\logs"; }

}  // namespace vostrelane
