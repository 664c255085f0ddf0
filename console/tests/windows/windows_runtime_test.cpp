// The runtime end to end on Windows, driven as the page drives it: local_start
// and local_stop through CommandBridge::invoke, with no window, against the
// stand-in platform placed as runtime\python\python.exe.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <future>

#include "command_bridge.hpp"
#include "health.hpp"
#include "listener_owner.hpp"
#include "listener_table.hpp"
#include "paths.hpp"
#include "test_folder.hpp"
#include "windows_facilities.hpp"
#include "windows_text.hpp"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

namespace fs = std::filesystem;

namespace vostrelane {
namespace {

// Every command names this page as its caller, as the app's own page would.
constexpr const char* kPage = "vostrelane://app/index.html";
// This sentence ends each worded start failure, and EarlyExitsAreWordedWithTheirCode compares
// whole messages against it.
const std::string kLogs = "Its log is in %LOCALAPPDATA%\\Vostrelane\\logs.";

// Binding port 0 lets the system pick an unused loopback port. The acceptor closes on return, so
// the port is free but not reserved, and another process could take it first.
std::uint16_t free_port() {
    asio::io_context context;
    asio::ip::tcp::acceptor socket(context, {asio::ip::address_v4::loopback(), 0});
    return socket.local_endpoint().port();
}

// Windows names the owner of each listener; Wine answers 0 for every one, so
// there the ownership check cannot pass and is stood in for.
bool system_names_listener_owners() {
    // Opens a listener of its own and looks up its port in the system's table. Returns true only
    // when that entry names this process as owner, and false when the table cannot be read or the
    // port is not found.
    asio::io_context context;
    asio::ip::tcp::acceptor mine(context, {asio::ip::address_v4::loopback(), 0});
    const auto listeners = windows::tcp_listeners();
    if (!listeners) return false;
    for (const auto& listener : *listeners)
        if (listener.port == mine.local_endpoint().port()) return listener.owner == ::GetCurrentProcessId();
    return false;
}

// Skipped where owners are unnamed. A port just freed by free_port must not count as ours.
TEST(ListenerOwnership, OwnListenerIsOursWhereTheSystemNamesOwners) {
    if (!system_names_listener_owners()) GTEST_SKIP() << "this system names no owner of a listener (Wine)";
    asio::io_context context;
    asio::ip::tcp::acceptor mine(context, {asio::ip::address_v4::loopback(), 0});
    EXPECT_TRUE(loopback_listener_is_ours(mine.local_endpoint().port()));
    EXPECT_FALSE(loopback_listener_is_ours(free_port()));
}

class WindowsRuntime : public ::testing::Test {
protected:
    void SetUp() override {
        // A blank in the folder's name: every path crosses the command line quoted.
        fs::create_directories(install() / "runtime" / "python");
        fs::create_directories(install() / "runtime" / "app");
        fs::copy_file(testing::fake_platform(), install() / "runtime" / "python" / "python.exe");
        // Chosen before setup so that tests can build the expected address from it.
        port_ = free_port();
        RuntimeSetup setup;
        setup.executable_folder = [this] { return install(); };
        setup.data_folder = [this] { return folder_.path() / "data"; };
        // Static, so the listener table is read once per test program. The lambda captures nothing
        // and reads this value.
        static const bool owners_named = system_names_listener_owners();
        // Where owners are unnamed, every listener counts as ours, so starting and adopting do not
        // fail on the ownership check.
        setup.listener_is_ours = [](std::uint16_t port, const ChildProcess* holder) {
            return owners_named ? loopback_listener_is_ours(port, holder) : true;
        };
        setup.log_folder = platform_log_folder();
        setup.preferred_port = port_;
        setup.console_pid = ::GetCurrentProcessId();
        // Short limits keep failing tests brief. The 20 s readiness limit, polled every 100 ms,
        // still covers the 1500 ms slow start.
        setup.limits.probe = {std::chrono::milliseconds(200), std::chrono::milliseconds(1000)};
        setup.limits.readiness = std::chrono::seconds(20);
        setup.limits.readiness_round = std::chrono::milliseconds(100);
        setup.limits.stop = std::chrono::seconds(10);
        setup.limits.stop_poll_started = std::chrono::milliseconds(50);
        setup.limits.stop_poll_adopted = std::chrono::milliseconds(50);
        // Built last, once setup is complete; the optional lets SetUp construct it after the other
        // members exist.
        bridge_.emplace(tasks_, shared_, std::move(setup), facilities_);
    }
    void TearDown() override {
        ::SetEnvironmentVariableW(L"VOSTRELANE_FAKE_PLATFORM", nullptr);
        ::SetEnvironmentVariableW(L"VOSTRELANE_FAKE_RECORD", nullptr);
        if (shared_.state.child) {
            shared_.state.child->terminate();
            shared_.state.child->wait();
        }
    }

    // The blank in "Vostrelane console" puts a space into every launched path.
    fs::path install() const { return folder_.path() / "Vostrelane console"; }
    fs::path stop_file() const { return folder_.path() / "data" / "runtime.stop"; }

    // The callback fills a promise and get blocks until it does, which keeps the by-reference
    // capture valid. A command that never answers blocks the test.
    CommandOutcome call(const std::string& command) {
        std::promise<CommandOutcome> answered;
        bridge_->invoke(kPage, command, nlohmann::json::object(),
                        [&](CommandOutcome outcome) { answered.set_value(std::move(outcome)); });
        return answered.get_future().get();
    }
    // A success yields "(succeeded)", so comparing it with an expected error fails with a readable
    // value.
    std::string error_of(const std::string& command) {
        const auto outcome = call(command);
        return outcome.error.value_or("(succeeded)");
    }
    static void behave(const wchar_t* how) { ::SetEnvironmentVariableW(L"VOSTRELANE_FAKE_PLATFORM", how); }

    // Members are destroyed in reverse order, so bridge_ goes first, before the objects handed to
    // its constructor, and folder_ goes last.
    testing::ScratchFolder folder_{"vostrelane-runtime"};
    std::uint16_t port_ = 0;
    TaskRuntime tasks_{2, 2};
    SharedRuntime shared_;
    windows::WindowsFacilities facilities_;
    std::optional<CommandBridge> bridge_;
};

TEST_F(WindowsRuntime, StartsOnceAnswersHealthAndStopsThroughTheStopFile) {
    const auto record = folder_.path() / "record.txt";
    ::SetEnvironmentVariableW(L"VOSTRELANE_FAKE_RECORD", record.c_str());
    const auto started = call("local_start");
    ASSERT_TRUE(started.succeeded()) << *started.error;
    EXPECT_EQ(started.value, "http://127.0.0.1:" + std::to_string(port_));
    EXPECT_TRUE(probe_health(port_));
    // A second start returns the same address, showing that only one process was launched.
    EXPECT_EQ(call("local_start").value, started.value);  // one process, one address

    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    const auto runtime = install() / "runtime";
    // The stop-file path contains the blank of the install folder, so an exact match shows that
    // the quoted argument arrived whole. The console's own id follows --parent.
    EXPECT_EQ(text.str(), "arg -m\narg app.cli\narg local\narg --port\narg " + std::to_string(port_) +
                              "\narg --parent\narg " + std::to_string(::GetCurrentProcessId()) + "\narg --stop-file\narg " +
                              stop_file().string() + "\ncwd " + (runtime / "app").string() +
                              "\nenv PYTHONUTF8=1\nenv PYTHONDONTWRITEBYTECODE=1\nenv VOSTRELANE_FAKE_PLATFORM=\n"
                              "stdout null\n");

    // The handle is opened before stopping, since local_stop clears the held child. A wait of 0
    // then shows the process had already exited when the stop answered.
    const ProcessId platform = shared_.state.child->id();
    windows::OwnedHandle process(::OpenProcess(SYNCHRONIZE, FALSE, platform));
    EXPECT_TRUE(call("local_stop").succeeded());
    EXPECT_EQ(::WaitForSingleObject(process.get(), 0), WAIT_OBJECT_0);
    // After a stop the stop file is gone and no address remains.
    EXPECT_FALSE(fs::exists(stop_file()));
    EXPECT_FALSE(shared_.state.address.has_value());
}

TEST_F(WindowsRuntime, ASlowStartIsWaitedFor) {
    behave(L"slow=1500");
    EXPECT_EQ(call("local_start").value, "http://127.0.0.1:" + std::to_string(port_));
}

TEST_F(WindowsRuntime, EarlyExitsAreWordedWithTheirCode) {
    const std::pair<const wchar_t*, std::string> cases[] = {
        {L"exit=1", "exit code: 1"},
        {L"exit=0xC0000005", "exit code: 0xc0000005"},
    };
    // Both cases run on one fixture: a failed start leaves no address, so the second start is
    // attempted afresh. Code 1 comes back in decimal, 0xC0000005 in lowercase hex.
    for (const auto& [how, status] : cases) {
        behave(how);
        EXPECT_EQ(error_of("local_start"), "Vostrelane stopped while starting (" + status + "). " + kLogs);
        EXPECT_FALSE(shared_.state.address.has_value());
    }
}

TEST_F(WindowsRuntime, APlatformThatIgnoresTheStopFileIsEndedAtTheLimit) {
    behave(L"ignore-stop");
    ASSERT_TRUE(call("local_start").succeeded());
    windows::OwnedHandle process(::OpenProcess(SYNCHRONIZE, FALSE, shared_.state.child->id()));
    EXPECT_TRUE(call("local_stop").succeeded());
    EXPECT_EQ(::WaitForSingleObject(process.get(), 0), WAIT_OBJECT_0);
    EXPECT_FALSE(fs::exists(stop_file()));
}

TEST_F(WindowsRuntime, AHealthyPlatformOfThisUserIsAdopted) {
    behave(L"ready");
    // A platform launched outside the bridge on the preferred port, with a stop file of its own.
    // The loop that follows waits until it answers health.
    auto outside = ChildProcess::launch({install() / "runtime" / "python" / "python.exe",
                                         {"-m", "app.cli", "local", "--port", std::to_string(port_), "--stop-file",
                                          (folder_.path() / "elsewhere.stop").string()},
                                         folder_.path(),
                                         {}});
    while (!probe_health(port_)) ::Sleep(50);
    EXPECT_EQ(call("local_start").value, "http://127.0.0.1:" + std::to_string(port_));
    // No child is held, so the running platform was adopted rather than launched again.
    EXPECT_FALSE(shared_.state.child.has_value());
    // The bridge does not hold this process, so the test ends it.
    outside.terminate();
    outside.wait();
}

TEST_F(WindowsRuntime, WithoutAnInterpreterTheAnswerIsNoRuntime) {
    // With no runtime folder there is no interpreter, and the answer is the code word, not a
    // sentence.
    fs::remove_all(install() / "runtime");
    EXPECT_EQ(error_of("local_start"), "no-runtime");
}

TEST_F(WindowsRuntime, AProgramWindowsCannotRunIsWordedByTheSystem) {
    // Text in place of the executable makes the launch fail at the system, and the message must
    // carry more than the prefix.
    std::ofstream(install() / "runtime" / "python" / "python.exe", std::ios::trunc) << "not a program";
    const auto error = error_of("local_start");
    EXPECT_TRUE(error.starts_with("Vostrelane could not start: ")) << error;
    EXPECT_GT(error.size(), std::string("Vostrelane could not start: ").size() + 3) << error;
}

TEST_F(WindowsRuntime, NotificationsAreNotAvailable) {
    // These commands answer fixed values in this build.
    EXPECT_EQ(call("notification.permission").value, false);
    EXPECT_EQ(call("notification.request_permission").value, "denied");
    EXPECT_EQ(error_of("update.check"), "updating is not allowed in this build");
}

}  // namespace
}  // namespace vostrelane
