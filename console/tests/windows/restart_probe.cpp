// A program that restarts itself once, for the restart test. Each copy adds a
// line to the file named by its one argument: the first "first <id>", then
// it restarts; the second waits as a restarted copy does and adds
// "second <id> <whether the first had ended>".
#include <windows.h>

#include <fstream>
#include <string>

#include "restart.hpp"
#include "restart_wait.hpp"
#include "windows_text.hpp"

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path log(argv[1]);
    wchar_t predecessor[16] = L"";
    const bool restarted = ::GetEnvironmentVariableW(L"VOSTRELANE_RESTART_OF", predecessor, 16) > 0;
    if (!restarted) {
        std::ofstream(log, std::ios::app) << "first " << ::GetCurrentProcessId() << "\n";
        const auto failure = vostrelane::exec_program(std::filesystem::path(argv[0]));
        std::ofstream(log, std::ios::app) << "failed " << failure << "\n";
        return 1;
    }
    const DWORD first = std::wcstoul(predecessor, nullptr, 10);
    vostrelane::windows::OwnedHandle process(::OpenProcess(SYNCHRONIZE, FALSE, first));
    vostrelane::wait_for_the_copy_restarted_from();
    const bool ended = !process.valid() || ::WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
    wchar_t left[16];
    const bool cleared = ::GetEnvironmentVariableW(L"VOSTRELANE_RESTART_OF", left, 16) == 0;
    std::ofstream(log, std::ios::app) << "second " << ::GetCurrentProcessId() << " " << first << " "
                                      << (ended ? "after" : "before") << (cleared ? " cleared" : " kept") << "\n";
    return 0;
}
