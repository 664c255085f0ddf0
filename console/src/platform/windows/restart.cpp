// Restart on Windows: a new copy with the same arguments, then this one ends.
// The new copy learns this one's id, and waits for it to end before it takes
// the single-instance mutex, so it does not hand over to the copy it replaces.
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "command_line.hpp"
#include "restart.hpp"
#include "restart_wait.hpp"
#include "windows_text.hpp"

namespace vostrelane {

namespace {

constexpr const wchar_t* kRestartOf = L"VOSTRELANE_RESTART_OF";

// This process's arguments after the program's name, as Windows hands them over.
std::vector<std::wstring> own_arguments() {
    int count = 0;
    LPWSTR* parts = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::wstring> arguments;
    for (int i = 1; parts && i < count; ++i) arguments.emplace_back(parts[i]);
    ::LocalFree(parts);
    return arguments;
}

}  // namespace

// Windows keeps the command line itself; nothing to remember.
void remember_arguments(int, char**) {}

std::string exec_program(const std::filesystem::path& program) {
    auto line = windows::command_line(program.wstring(), own_arguments());
    ::SetEnvironmentVariableW(kRestartOf, std::to_wstring(::GetCurrentProcessId()).c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started)) {
        const DWORD error = ::GetLastError();
        ::SetEnvironmentVariableW(kRestartOf, nullptr);
        return windows::windows_category().message(static_cast<int>(error));
    }
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    ::ExitProcess(0);
}

void restart_program() {
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return;
        if (length < name.size()) {
            exec_program(std::filesystem::path(std::wstring(name.data(), length)));
            return;
        }
        name.resize(name.size() * 2);
    }
}

void wait_for_the_copy_restarted_from(std::chrono::milliseconds limit) {
    wchar_t text[16];
    const DWORD length = ::GetEnvironmentVariableW(kRestartOf, text, 16);
    if (length == 0 || length >= 16) return;
    ::SetEnvironmentVariableW(kRestartOf, nullptr);  // not for the platform, nor a later restart
    const DWORD predecessor = static_cast<DWORD>(std::wcstoul(text, nullptr, 10));
    windows::OwnedHandle process(::OpenProcess(SYNCHRONIZE, FALSE, predecessor));
    if (process.valid()) ::WaitForSingleObject(process.get(), static_cast<DWORD>(limit.count()));
}

}  // namespace vostrelane
