// The platform process on Windows: CreateProcessW with CREATE_NO_WINDOW, the
// null device on all three standard handles and no other handle inherited,
// started suspended and put into a job object of its own before it runs, so
// that terminate() ends it together with everything it started. The job is
// not killed on close: the console may end and leave the platform running.
#include "child_process.hpp"

#include <algorithm>
#include <cwctype>

#include "command_line.hpp"
#include "windows_text.hpp"

namespace vostrelane {

using windows::OwnedHandle;

// Exclusively owns the process and job handles; `ended` caches the exit status once it has been
// seen, so later calls to try_wait() and wait() return it without asking Windows again.
struct ChildProcess::Handle {
    OwnedHandle process;
    OwnedHandle job;
    DWORD id = 0;
    std::optional<ExitStatus> ended;
};

namespace {

// Matches only when `entry` reads "name=…" with the name compared without regard to case: for the
// name "PATH", the entry "Path=C:\x" matches, but "PATHEXT=…" does not, because entry[4] is 'E'
// rather than '='.
bool same_name(std::wstring_view entry, std::wstring_view name) {
    if (entry.size() <= name.size() || entry[name.size()] != L'=') return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::towupper(entry[i]) != std::towupper(name[i])) return false;
    return true;
}

// The console's environment with `extra` set over it, sorted by name without
// regard to case as CreateProcessW expects, as one block of NUL-ended entries.
std::wstring environment_block(const std::vector<std::pair<std::string, std::string>>& extra) {
    std::vector<std::wstring> entries;
    // An inherited entry is kept only when no pair in `extra` names it, so each name set by
    // `extra` appears just once, with its new value.
    if (wchar_t* strings = ::GetEnvironmentStringsW()) {
        for (const wchar_t* entry = strings; *entry; entry += std::wcslen(entry) + 1) {
            std::wstring_view text(entry);
            const bool replaced = std::any_of(extra.begin(), extra.end(),
                                              [&](const auto& pair) { return same_name(text, windows::wide(pair.first)); });
            if (!replaced) entries.emplace_back(text);
        }
        ::FreeEnvironmentStringsW(strings);
    }
    for (const auto& [name, value] : extra) entries.push_back(windows::wide(name) + L"=" + windows::wide(value));
    std::sort(entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
        // The search for '=' starts at index 1, so entries such as "=C:=C:\dir" are sorted on
        // their name "=C:" instead of on an empty name.
        return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.find(L'=', 1)), b.c_str(),
                                      static_cast<int>(b.find(L'=', 1)), TRUE) == CSTR_LESS_THAN;
    });
    std::wstring block;
    // Each entry ends with its own NUL, and one more NUL ends the block: {"A=1","B=2"} becomes
    // "A=1\0B=2\0\0".
    for (const auto& entry : entries) block += entry + L'\0';
    block += L'\0';
    return block;
}

// Call this only once the process is signalled; on failure to read the code it throws rather than
// guessing.
ExitStatus exit_code_of(HANDLE process) {
    DWORD code = 0;
    if (!::GetExitCodeProcess(process, &code)) windows::throw_last_error("the platform's exit code cannot be read");
    return ExitStatus::exited(code);
}

// The attribute list that limits inheritance to the one null-device handle.
class InheritOnly {
public:
    // The first call is expected to fail and only reports the size the list needs. `handle` is
    // kept by pointer, so what it points to must outlive this object; launch() keeps both as
    // locals of the same scope.
    explicit InheritOnly(HANDLE* handle) {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_.resize(size);
        list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
        if (!::InitializeProcThreadAttributeList(list_, 1, 0, &size))
            windows::throw_last_error("the platform's start-up attributes cannot be made");
        if (!::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handle, sizeof(HANDLE), nullptr,
                                         nullptr)) {
            ::DeleteProcThreadAttributeList(list_);
            windows::throw_last_error("the platform's inherited handles cannot be limited");
        }
    }
    ~InheritOnly() { ::DeleteProcThreadAttributeList(list_); }
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

private:
    std::vector<unsigned char> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

}  // namespace

ChildProcess::ChildProcess(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
ChildProcess::ChildProcess(ChildProcess&& other) noexcept = default;
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept = default;
ChildProcess::~ChildProcess() = default;

ProcessId ChildProcess::id() const { return handle_->id; }

// The job's own list of its processes: what the platform started is in it.
bool ChildProcess::holds(ProcessId process) const {
    // The platform's own id matches at once; other ids are looked up among the job's processes.
    // The buffer starts with room for 256 ids, the struct's one slot plus 255.
    if (process == handle_->id) return true;
    std::vector<unsigned char> buffer(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) + 255 * sizeof(ULONG_PTR));
    for (int attempt = 0; attempt < 4; ++attempt) {
        auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer.data());
        if (::QueryInformationJobObject(handle_->job.get(), JobObjectBasicProcessIdList, list,
                                        static_cast<DWORD>(buffer.size()), nullptr) ||
            ::GetLastError() == ERROR_MORE_DATA) {
            // ERROR_MORE_DATA still fills in part of the list, so those ids are searched first.
            // When fewer were returned than are assigned, the buffer grows to twice the assigned
            // count and the query is tried again, at most 4 times. Any other failure returns
            // false.
            for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i)
                if (list->ProcessIdList[i] == process) return true;
            if (list->NumberOfProcessIdsInList == list->NumberOfAssignedProcesses) return false;
            buffer.resize(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) + list->NumberOfAssignedProcesses * 2 * sizeof(ULONG_PTR));
            continue;
        }
        return false;
    }
    return false;
}

ChildProcess ChildProcess::launch(const LaunchRequest& request) {
    auto handle = std::make_unique<Handle>();
    handle->job.reset(::CreateJobObjectW(nullptr, nullptr));
    if (!handle->job.valid()) windows::throw_last_error("the platform's job object cannot be made");

    // The handle list admits only inheritable handles, so the null device is opened as
    // inheritable, and CreateProcessW below passes TRUE to inherit, limited to this one handle.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    OwnedHandle null_device(::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          &inheritable, OPEN_EXISTING, 0, nullptr));
    if (!null_device.valid()) windows::throw_last_error("the null device cannot be opened");
    HANDLE inherited = null_device.get();
    InheritOnly attributes(&inherited);

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = inherited;
    startup.StartupInfo.hStdOutput = inherited;
    startup.StartupInfo.hStdError = inherited;
    startup.lpAttributeList = attributes.get();

    std::vector<std::wstring> arguments;
    for (const auto& argument : request.arguments) arguments.push_back(windows::wide(argument));
    // The line stays a mutable wstring because CreateProcessW may write into its command-line
    // buffer.
    auto line = windows::command_line(request.program.wstring(), arguments);
    auto environment = environment_block(request.extra_environment);
    const auto folder = request.working_folder.wstring();

    PROCESS_INFORMATION started{};
    // CREATE_SUSPENDED keeps the platform from running, and from starting children outside the
    // job, until it has been assigned to the job below.
    const DWORD flags = CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED;
    if (!::CreateProcessW(request.program.c_str(), line.data(), nullptr, nullptr, TRUE, flags, environment.data(),
                          folder.c_str(), &startup.StartupInfo, &started))
        windows::throw_last_error("the platform cannot be started");
    // The process handle is owned from this point, so the throw below still closes it along with
    // the job.
    handle->process.reset(started.hProcess);
    handle->id = started.dwProcessId;
    OwnedHandle thread(started.hThread);
    if (!::AssignProcessToJobObject(handle->job.get(), started.hProcess)) {
        const DWORD error = ::GetLastError();
        ::TerminateProcess(started.hProcess, 1);
        throw std::system_error(static_cast<int>(error), windows::windows_category(), "the platform cannot join its job");
    }
    ::ResumeThread(thread.get());
    return ChildProcess(std::move(handle));
}

// Polls with a zero timeout. WAIT_FAILED, or any other unexpected result, throws.
std::optional<ExitStatus> ChildProcess::try_wait() {
    if (handle_->ended) return handle_->ended;
    switch (::WaitForSingleObject(handle_->process.get(), 0)) {
        case WAIT_OBJECT_0:
            handle_->ended = exit_code_of(handle_->process.get());
            return handle_->ended;
        case WAIT_TIMEOUT:
            return std::nullopt;
        default:
            windows::throw_last_error("the platform's state cannot be read");
    }
}

// Every process in the job ends with exit code 1. The job handle stays open, so terminate() can be
// called again.
void ChildProcess::terminate() {
    // Reaches whatever is left in the job, even after the platform itself ended.
    ::TerminateJobObject(handle_->job.get(), 1);
}

// Blocks until the platform ends, then caches the status, so repeated calls return the same value.
ExitStatus ChildProcess::wait() {
    if (!handle_->ended) {
        ::WaitForSingleObject(handle_->process.get(), INFINITE);
        handle_->ended = exit_code_of(handle_->process.get());
    }
    return *handle_->ended;
}

}  // namespace vostrelane
