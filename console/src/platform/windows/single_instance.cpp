// Single instance on Windows: the named mutex Local\<identifier> (the session's
// namespace) decides who is first; the first copy serves the named pipe
// \\.\pipe\<identifier>.<user SID>, which admits this user alone, and hears
// from later copies there.
#include <windows.h>

#include <sddl.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "pipe_security.hpp"
#include "restart_wait.hpp"
#include "single_instance.hpp"
#include "user_sid.hpp"
#include "windows_text.hpp"

namespace vostrelane {

using windows::OwnedHandle;

struct SingleInstance::Claim {
    OwnedHandle mutex;
    std::wstring pipe_name;
    windows::SameUserOnly security;
    OwnedHandle pipe;  // the first instance, made at claim time so no one else holds the name
    OwnedHandle stop{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::thread thread;
};

namespace {

std::wstring pipe_name_for(std::string_view identifier) {
    auto user = windows::this_user();
    LPWSTR text = nullptr;
    if (!::ConvertSidToStringSidW(user.data(), &text)) windows::throw_last_error("this user's name cannot be read");
    std::wstring name = L"\\\\.\\pipe\\" + windows::wide(identifier) + L"." + text;
    ::LocalFree(text);
    return name;
}

HANDLE new_pipe_instance(SingleInstance::Claim& claim, bool first) {
    return ::CreateNamedPipeW(claim.pipe_name.c_str(),
                              PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
                              PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                              PIPE_UNLIMITED_INSTANCES, 0, static_cast<DWORD>(kLongestHandOver), 0,
                              claim.security.attributes());
}

// A later copy: the message goes to the first copy's pipe, if that pipe is
// served by this same user. The first copy may still be setting it up.
void send_to_first_copy(const std::wstring& pipe_name, const std::string& message) {
    for (int attempt = 0; attempt < 40; ++attempt) {
        OwnedHandle pipe(::CreateFileW(pipe_name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                       SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
        if (pipe.valid()) {
            ULONG server = 0;
            if (!::GetNamedPipeServerProcessId(pipe.get(), &server) || !windows::runs_as_this_user(server)) return;
            DWORD written = 0;
            const auto length = static_cast<DWORD>(std::min(message.size(), kLongestHandOver));
            ::WriteFile(pipe.get(), message.data(), length, &written, nullptr);
            return;
        }
        if (::GetLastError() == ERROR_PIPE_BUSY) ::WaitNamedPipeW(pipe_name.c_str(), 50);
        else ::Sleep(50);
    }
}

// Waits for one of the overlapped operation's event or the stop event; false
// once stopping (or on a time-out), with the operation cancelled.
bool finished(HANDLE pipe, OVERLAPPED& operation, HANDLE stop, DWORD timeout_ms) {
    const HANDLE events[] = {operation.hEvent, stop};
    if (::WaitForMultipleObjects(2, events, FALSE, timeout_ms) == WAIT_OBJECT_0) return true;
    ::CancelIoEx(pipe, &operation);
    DWORD ignored = 0;
    ::GetOverlappedResult(pipe, &operation, &ignored, TRUE);
    return false;
}

// Whatever a copy sends before it closes, up to the size cap and the deadline.
std::string read_message(HANDLE pipe, HANDLE stop, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    OwnedHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::string message;
    char buffer[4096];
    while (message.size() < kLongestHandOver) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        OVERLAPPED operation{};
        operation.hEvent = event.get();
        ::ResetEvent(event.get());
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(std::min(sizeof buffer, kLongestHandOver - message.size()));
        if (!::ReadFile(pipe, buffer, wanted, &got, &operation)) {
            if (::GetLastError() != ERROR_IO_PENDING) break;  // the copy closed its end
            if (!finished(pipe, operation, stop, static_cast<DWORD>(left))) break;
            if (!::GetOverlappedResult(pipe, &operation, &got, FALSE)) break;
        }
        if (got == 0) break;
        message.append(buffer, got);
    }
    return message;
}

// Waits for a copy to connect; false once stopping.
bool await_copy(HANDLE pipe, HANDLE stop) {
    OwnedHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    OVERLAPPED operation{};
    operation.hEvent = event.get();
    if (::ConnectNamedPipe(pipe, &operation)) return true;
    switch (::GetLastError()) {
        // A copy that came before this call: connected, or already gone
        // with its message still there to read.
        case ERROR_PIPE_CONNECTED:
        case ERROR_NO_DATA:
            return true;
        case ERROR_IO_PENDING: {
            if (!finished(pipe, operation, stop, INFINITE)) return false;
            DWORD ignored = 0;
            return ::GetOverlappedResult(pipe, &operation, &ignored, FALSE) != 0;
        }
        default:
            return false;
    }
}

}  // namespace

SingleInstance::SingleInstance(std::unique_ptr<Claim> claim) : claim_(std::move(claim)) {}

// The folder is the POSIX layer's; on Windows the kernel objects are named.
std::unique_ptr<SingleInstance> SingleInstance::claim_or_hand_over(const std::filesystem::path&,
                                                                   std::string_view identifier, const Message& message) {
    wait_for_the_copy_restarted_from();
    auto claim = std::make_unique<Claim>();
    claim->pipe_name = pipe_name_for(identifier);
    claim->mutex.reset(::CreateMutexW(nullptr, FALSE, (L"Local\\" + windows::wide(identifier)).c_str()));
    if (!claim->mutex.valid()) windows::throw_last_error("the single-instance mutex cannot be made");
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        send_to_first_copy(claim->pipe_name, message());
        return nullptr;
    }
    claim->pipe.reset(new_pipe_instance(*claim, true));
    if (!claim->pipe.valid()) windows::throw_last_error("the single-instance pipe cannot be made");
    if (!claim->stop.valid()) windows::throw_last_error("the single-instance listener cannot be made");
    return std::unique_ptr<SingleInstance>(new SingleInstance(std::move(claim)));
}

void SingleInstance::listen(HandOver on_hand_over, std::chrono::milliseconds deadline) {
    auto& claim = *claim_;
    claim.thread = std::thread([&claim, on_hand_over = std::move(on_hand_over), deadline] {
        for (;;) {
            if (!claim.pipe.valid()) claim.pipe.reset(new_pipe_instance(claim, false));
            if (!claim.pipe.valid()) return;
            if (!await_copy(claim.pipe.get(), claim.stop.get())) {
                if (::WaitForSingleObject(claim.stop.get(), 0) == WAIT_OBJECT_0) return;
                claim.pipe.reset();
                continue;
            }
            // The pipe's access list admits this user only; the client's
            // process is checked as well.
            ULONG client = 0;
            const bool same_user =
                ::GetNamedPipeClientProcessId(claim.pipe.get(), &client) && windows::runs_as_this_user(client);
            std::string message;
            if (same_user) message = read_message(claim.pipe.get(), claim.stop.get(), deadline);
            ::DisconnectNamedPipe(claim.pipe.get());
            if (::WaitForSingleObject(claim.stop.get(), 0) == WAIT_OBJECT_0) return;
            if (same_user) on_hand_over(message);
        }
    });
}

SingleInstance::~SingleInstance() {
    ::SetEvent(claim_->stop.get());
    if (claim_->thread.joinable()) claim_->thread.join();
}

}  // namespace vostrelane
