// A stand-in for the platform's interpreter on Windows, placed as
// runtime\python\python.exe. Started as the console starts the platform
// ("-m app.cli local --port P --parent X --stop-file F") it serves
// GET /api/health on 127.0.0.1:P and ends when the stop file appears. Its
// behaviour comes from VOSTRELANE_FAKE_PLATFORM: "ready" (the default),
// "slow=<ms>", "exit=<code>" (decimal or 0x hexadecimal), "ignore-stop".
// With VOSTRELANE_FAKE_RECORD it writes its arguments, working folder and
// environment there first, one per line.
// Two more modes serve the job-object tests: "sleep" (waits forever) and
// "grandchild <file>" (starts a sleeping copy of itself, writes its id to
// <file>, then waits forever).
#include <windows.h>

#include <shellapi.h>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read_until.hpp>
#include <asio/steady_timer.hpp>
#include <asio/streambuf.hpp>
#include <asio/write.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr, nullptr);
    return bytes;
}

std::vector<std::wstring> arguments() {
    int count = 0;
    LPWSTR* parts = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::wstring> list(parts, parts + count);
    ::LocalFree(parts);
    return list;
}

std::wstring environment(const wchar_t* name) {
    wchar_t value[512];
    const DWORD length = ::GetEnvironmentVariableW(name, value, 512);
    return length > 0 && length < 512 ? std::wstring(value, length) : std::wstring();
}

int start_sleeping_copy(const std::wstring& pid_file) {
    std::wstring line = L"\"" + arguments()[0] + L"\" sleep";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                          &started))
        return 3;
    std::ofstream(std::filesystem::path(pid_file)) << started.dwProcessId;
    ::Sleep(INFINITE);
    return 0;
}

void record(const std::vector<std::wstring>& args) {
    const auto file = environment(L"VOSTRELANE_FAKE_RECORD");
    if (file.empty()) return;
    std::ofstream out(std::filesystem::path(file), std::ios::binary);
    for (std::size_t i = 1; i < args.size(); ++i) out << "arg " << utf8(args[i]) << "\n";
    out << "cwd " << utf8(std::filesystem::current_path().wstring()) << "\n";
    for (const wchar_t* name : {L"PYTHONUTF8", L"PYTHONDONTWRITEBYTECODE", L"VOSTRELANE_FAKE_PLATFORM"})
        out << "env " << utf8(name) << "=" << utf8(environment(name)) << "\n";
    // The null device is a character device.
    out << "stdout " << (::GetFileType(::GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR ? "null" : "other") << "\n";
}

using asio::ip::tcp;

void answer(std::shared_ptr<tcp::socket> connection) {
    auto request = std::make_shared<asio::streambuf>();
    asio::async_read_until(*connection, *request, "\r\n\r\n", [connection, request](const asio::error_code& error, std::size_t) {
        if (error) return;
        static const std::string reply =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n{\"status\":\"ok\"}";
        asio::async_write(*connection, asio::buffer(reply), [connection](const asio::error_code&, std::size_t) {
            asio::error_code ignored;
            connection->shutdown(tcp::socket::shutdown_both, ignored);
        });
    });
}

void accept_next(tcp::acceptor& listener) {
    auto connection = std::make_shared<tcp::socket>(listener.get_executor());
    listener.async_accept(*connection, [&listener, connection](const asio::error_code& error) {
        if (!error) answer(connection);
        accept_next(listener);
    });
}

void watch(asio::steady_timer& timer, const std::filesystem::path& stop_file, bool ignore_stop) {
    timer.expires_after(std::chrono::milliseconds(50));
    timer.async_wait([&timer, stop_file, ignore_stop](const asio::error_code& error) {
        if (error) return;
        if (!ignore_stop && std::filesystem::exists(stop_file)) std::exit(0);
        watch(timer, stop_file, ignore_stop);
    });
}

}  // namespace

int main() {
    const auto args = arguments();
    if (args.size() >= 2 && args[1] == L"sleep") {
        ::Sleep(INFINITE);
        return 0;
    }
    if (args.size() >= 3 && args[1] == L"grandchild") return start_sleeping_copy(args[2]);

    record(args);
    std::wstring port_text, stop_file;
    for (std::size_t i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == L"--port") port_text = args[i + 1];
        if (args[i] == L"--stop-file") stop_file = args[i + 1];
    }
    const auto behaviour = environment(L"VOSTRELANE_FAKE_PLATFORM");
    if (behaviour.starts_with(L"exit=")) ::ExitProcess(static_cast<UINT>(std::wcstoul(behaviour.c_str() + 5, nullptr, 0)));
    if (behaviour.starts_with(L"slow=")) ::Sleep(static_cast<DWORD>(std::wcstoul(behaviour.c_str() + 5, nullptr, 10)));

    asio::io_context context;
    tcp::acceptor listener(context, {asio::ip::address_v4::loopback(), static_cast<unsigned short>(std::wcstoul(port_text.c_str(), nullptr, 10))});
    accept_next(listener);
    asio::steady_timer timer(context);
    watch(timer, std::filesystem::path(stop_file), behaviour == L"ignore-stop");
    context.run();
    return 0;
}
