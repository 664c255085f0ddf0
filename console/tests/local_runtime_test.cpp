// local_start and local_stop against a fake platform process with knobs, with
// the runtime's limits shortened for the test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "listener_owner.hpp"
#include "local_runtime.hpp"
#include "test_servers.hpp"

namespace vostrelane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;
using testing::CannedServer;
using testing::kHealthyAnswer;

// Reads the state letter from /proc/<pid>/stat; a missing or unreadable file gives empty text and
// counts as not running.
bool is_running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Searches from the end because the command name in parentheses may itself contain ')' or
    // spaces; the state sits two characters past the last ')', e.g. in "1234 (sleep) S ..." the
    // ')' is at 11 and 'S' at 13.
    const auto close = text.rfind(')');
    // Zombie (Z) and dead (X) count as ended, so a killed child that is not yet reaped is already
    // not running.
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z' && text[close + 2] != 'X';
}

// A killed process is gone a moment after the signal: wait for that, boundedly.
bool ends_soon(pid_t pid) {
    // At most 100 checks 20 ms apart, about two seconds, then one final check.
    for (int i = 0; i < 100 && is_running(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return !is_running(pid);
}

// Each test gets a fresh temporary tree: its console folder later holds the runtime and its data
// folder the stop file; start and stop run local_start and local_stop against shared_ and setup_.
class LocalRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in the string's own buffer and creates the folder.
        std::string pattern = (fs::temp_directory_path() / "console-runtime-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        console_ = root_ / "console";
        data_ = root_ / "data" / "net.vostrelane.console";
        fs::create_directories(console_);
        setup_.executable_folder = [this] { return console_; };
        setup_.data_folder = [this] { return data_; };
        // Kept as a lambda so a test can replace the ownership judgment, as PreferredPortTaken and
        // ChosenPortTaken do.
        setup_.listener_is_ours = [](std::uint16_t port, const ChildProcess* holder) {
            return loopback_listener_is_ours(port, holder);
        };
        // Never created; it only appears in error messages, as the expected texts of StartFails
        // show.
        setup_.log_folder = "/logs/of/the/platform";
        setup_.preferred_port = testing::free_port();
        // The console's pid reaches the platform as its --parent argument.
        setup_.console_pid = ::getpid();
        // Shortened so failed starts and stops finish within a few seconds.
        setup_.limits = RuntimeLimits{{200ms, 500ms}, 4000ms, 50ms, 1500ms, 50ms, 50ms};
    }

    void TearDown() override {
        // Each launch record names the platform's process group; the negative pgid signals the
        // whole group, and a recorded grandchild is also killed by its pid, so no fake platform
        // outlives its test.
        for (const auto& launch : launches()) {
            ::kill(-launch["pgid"].get<int>(), SIGKILL);
            if (launch.contains("grandchild")) ::kill(launch["grandchild"].get<int>(), SIGKILL);
        }
        fs::remove_all(root_);
    }

    fs::path app_folder() const { return console_ / "runtime" / "app"; }
    fs::path stop_file() const { return data_ / "runtime.stop"; }

    // Links runtime/python/bin/python3 to the test interpreter and puts the fake platform at
    // runtime/app/app/cli.py, with an empty __init__.py so "-m app.cli" finds the package;
    // knobs.json in the app folder, the platform's working folder, tells the fake how to behave.
    void install_runtime(const json& knobs) {
        const auto bin = console_ / "runtime" / "python" / "bin";
        fs::create_directories(bin);
        fs::create_directories(app_folder() / "app");
        fs::create_symlink(VOSTRELANE_TEST_PYTHON, bin / "python3");
        std::ofstream(app_folder() / "app" / "__init__.py");
        fs::copy_file(VOSTRELANE_FAKE_PLATFORM, app_folder() / "app" / "cli.py");
        std::ofstream(app_folder() / "knobs.json") << knobs.dump();
    }

    // The fake writes one launch-*.json per start into the app folder, recording argv, cwd, env,
    // pid, pgid and descriptors; the error_code overload makes a missing app folder give an empty
    // list instead of throwing.
    std::vector<json> launches() const {
        std::vector<json> found;
        std::error_code error;
        for (const auto& item : fs::directory_iterator(app_folder(), error)) {
            const auto name = item.path().filename().string();
            if (name.starts_with("launch-") && name.ends_with(".json")) found.push_back(json::parse(std::ifstream(item.path())));
        }
        return found;
    }

    // The coroutine runs on the task runtime and the future lets the test thread block with get();
    // start and stop share shared_, so calls issued together queue behind each other.
    std::future<CommandOutcome> start() {
        return asio::co_spawn(tasks_.tasks(), local_start(shared_, setup_, tasks_), asio::use_future);
    }
    std::future<CommandOutcome> stop() {
        return asio::co_spawn(tasks_.tasks(), local_stop(shared_, setup_, tasks_), asio::use_future);
    }

    // Answers an empty string on failure, so a failed start shows as a failed expectation and a
    // mismatched address rather than an exception from reading value.
    std::string started_address() {
        auto outcome = start().get();
        EXPECT_TRUE(outcome.succeeded()) << outcome.error.value_or("");
        return outcome.succeeded() ? outcome.value.get<std::string>() : std::string{};
    }

    fs::path root_, console_, data_;
    TaskRuntime tasks_{2, 4};
    SharedRuntime shared_;
    RuntimeSetup setup_;
};

// Without a runtime folder the answer is "no-runtime", even though a healthy listener waits on the
// preferred port.
TEST_F(LocalRuntimeTest, WithoutRuntimeFolderAnswersNoRuntimeEvenIfAPlatformAnswers) {
    CannedServer platform(kHealthyAnswer, testing::PeerStyle::answer_and_close, setup_.preferred_port);
    const auto outcome = start().get();
    EXPECT_EQ(outcome.error, std::optional<std::string>("no-runtime"));
}

TEST_F(LocalRuntimeTest, StartsThePlatformExactlyAsPrescribed) {
    install_runtime({{"mode", "ok"}});
    fs::create_directories(data_);
    std::ofstream(stop_file()) << "stop";  // left from before: must go
    // A descriptor the console holds open without close-on-exec must not reach the platform.
    const int leaky = ::open("/dev/zero", O_RDONLY);
    ASSERT_GE(leaky, 0);

    const auto address = started_address();
    ::close(leaky);
    EXPECT_EQ(address, "http://127.0.0.1:" + std::to_string(setup_.preferred_port));
    EXPECT_EQ(shared_.state.port, setup_.preferred_port);
    EXPECT_TRUE(shared_.state.child.has_value());

    const auto all = launches();
    ASSERT_EQ(all.size(), 1u);
    const auto& launch = all[0];
    EXPECT_EQ(launch["argv"], (json{"-m", "app.cli", "local", "--port", std::to_string(setup_.preferred_port), "--parent",
                                    std::to_string(::getpid()), "--stop-file", stop_file().string()}));
    EXPECT_EQ(fs::path(launch["cwd"].get<std::string>()), fs::canonical(app_folder()));
    EXPECT_EQ(launch["env"], (json{{"PYTHONUTF8", "1"}, {"PYTHONDONTWRITEBYTECODE", "1"}}));
    EXPECT_EQ(launch["pgid"], launch["pid"]) << "the platform runs in a process group of its own";
    // Descriptors 0 to 2 must be /dev/null, and any other descriptor must point under /proc/, so
    // nothing the console holds open reaches the platform.
    for (const auto& [fd, target] : launch["fds"].items()) {
        if (fd == "0" || fd == "1" || fd == "2") {
            EXPECT_EQ(target, "/dev/null") << "standard handle " << fd;
        } else {
            EXPECT_TRUE(target.get<std::string>().starts_with("/proc/")) << "inherited descriptor " << fd << ": " << target;
        }
    }
    EXPECT_FALSE(fs::exists(stop_file()));
}

TEST_F(LocalRuntimeTest, SecondStartAnswersTheSameAddressAndStartsNothing) {
    install_runtime({{"mode", "ok"}, {"start_delay", 0.3}});
    auto first = start();
    // The fake waits 0.3 s before listening, so the second start arrives while the first is under
    // way and must get the same address without a second launch.
    auto second = start();  // waits for the first, in arrival order
    const auto a = first.get();
    const auto b = second.get();
    ASSERT_TRUE(a.succeeded()) << a.error.value_or("");
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(started_address(), a.value.get<std::string>());
    EXPECT_EQ(launches().size(), 1u);
}

TEST_F(LocalRuntimeTest, SlowStartIsWaitedFor) {
    install_runtime({{"mode", "ok"}, {"start_delay", 1.0}});
    EXPECT_EQ(started_address(), address_for(setup_.preferred_port));
}

// The canned server belongs to this process, so to this user, and answers healthily on the
// preferred port, so start adopts it and launches nothing; stop then answers kStillRunningOutside
// because the server keeps running, yet it still removes the stop file and clears the address.
TEST_F(LocalRuntimeTest, AdoptsAHealthyPlatformOfThisUserAndReportsOneThatWillNotStop) {
    install_runtime({{"mode", "ok"}});
    CannedServer outside(kHealthyAnswer, testing::PeerStyle::answer_and_close, setup_.preferred_port);
    EXPECT_EQ(started_address(), address_for(setup_.preferred_port));
    EXPECT_TRUE(launches().empty());
    EXPECT_FALSE(shared_.state.child.has_value());

    const auto stopped = stop().get();
    EXPECT_EQ(stopped.error, std::optional<std::string>(kStillRunningOutside));
    EXPECT_FALSE(fs::exists(stop_file()));
    EXPECT_FALSE(shared_.state.address.has_value());
}

TEST_F(LocalRuntimeTest, AdoptedPlatformThatHeedsTheStopFileStops) {
    install_runtime({{"mode", "ok"}});
    // Handed the stop file, the canned server heeds it, so the adopted platform ends and stop
    // succeeds.
    CannedServer outside(kHealthyAnswer, testing::PeerStyle::answer_and_close, setup_.preferred_port, stop_file());
    EXPECT_EQ(started_address(), address_for(setup_.preferred_port));
    const auto stopped = stop().get();
    EXPECT_TRUE(stopped.succeeded()) << stopped.error.value_or("");
    EXPECT_FALSE(fs::exists(stop_file()));
}

struct TakenPort {
    const char* name;
    std::string answer;
    bool listener_is_ours;
};

void PrintTo(const TakenPort& value, std::ostream* out) { *out << value.name; }

class PreferredPortTaken : public LocalRuntimeTest, public ::testing::WithParamInterface<TakenPort> {};

TEST_P(PreferredPortTaken, PlatformStartsOnAnAssignedPort) {
    install_runtime({{"mode", "ok"}});
    // Stands in for the owner of the preferred port; the started platform is judged as it is.
    setup_.listener_is_ours = [ours = GetParam().listener_is_ours](std::uint16_t port, const ChildProcess* holder) {
        return holder ? loopback_listener_is_ours(port, holder) : ours;
    };
    CannedServer other(GetParam().answer, testing::PeerStyle::answer_and_close, setup_.preferred_port);
    const auto address = started_address();
    EXPECT_NE(address, address_for(setup_.preferred_port));
    EXPECT_TRUE(address.starts_with("http://127.0.0.1:"));
    EXPECT_EQ(address, address_for(*shared_.state.port));
    EXPECT_EQ(launches().size(), 1u);
}

// Two ways the preferred port is unusable: a listener of this user answering 404, and a healthy
// answer from a listener judged foreign.
INSTANTIATE_TEST_SUITE_P(
    Holders, PreferredPortTaken,
    ::testing::Values(TakenPort{"unhealthy_listener", "HTTP/1.1 404 Not Found\r\n\r\nnope", true},
                      TakenPort{"healthy_listener_of_another_user", kHealthyAnswer, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailedStart {
    const char* name;
    json knobs;
    std::string message;
};

void PrintTo(const FailedStart& value, std::ostream* out) { *out << value.name; }

class StartFails : public LocalRuntimeTest, public ::testing::WithParamInterface<FailedStart> {};

TEST_P(StartFails, AnswersTheMessageAndLeavesNothingBehind) {
    setup_.limits.readiness = 1500ms;
    install_runtime(GetParam().knobs);
    const auto outcome = start().get();
    EXPECT_EQ(outcome.error, std::optional<std::string>(GetParam().message));
    EXPECT_FALSE(shared_.state.address.has_value());
    EXPECT_FALSE(shared_.state.child.has_value());
    // Every launched process must be gone after a failed start.
    for (const auto& launch : launches()) EXPECT_FALSE(is_running(launch["pid"].get<int>()));
}

// "blank_colon" and "http10" make the fake answer in ways that do not count as healthy, so the
// start runs out of time and answers too_long_message; "exit" ends the fake with the given code,
// or by the given signal after 0.2 s.
INSTANTIATE_TEST_SUITE_P(
    Platforms, StartFails,
    ::testing::Values(
        FailedStart{"blank_after_colon", {{"mode", "blank_colon"}}, too_long_message("/logs/of/the/platform")},
        FailedStart{"http_1_0", {{"mode", "http10"}}, too_long_message("/logs/of/the/platform")},
        FailedStart{"exit_code_1", {{"mode", "exit"}, {"exit_code", 1}},
                    "Vostrelane stopped while starting (exit code: 1). Its log is in /logs/of/the/platform."},
        FailedStart{"killed_by_a_signal", {{"mode", "exit"}, {"kill_signal", 9}, {"start_delay", 0.2}},
                    "Vostrelane stopped while starting (signal 9). Its log is in /logs/of/the/platform."}),
    [](const auto& info) { return std::string(info.param.name); });

struct Usurper {
    const char* name;
    bool same_user;
};

void PrintTo(const Usurper& value, std::ostream* out) { *out << value.name; }

class ChosenPortTaken : public LocalRuntimeTest, public ::testing::WithParamInterface<Usurper> {};

// Another program takes the chosen port before the platform binds it, and the
// platform ends: its healthy answer must not be handed to the page.
TEST_P(ChosenPortTaken, AnotherListenerIsNotTakenForThePlatform) {
    install_runtime({{"mode", "exit"}, {"exit_code", 3}, {"start_delay", 1.0}});
    // For another user every listener is judged foreign; for this user the real check stands and
    // still refuses, because the usurper is held by the test process and not by the started
    // platform.
    if (!GetParam().same_user) setup_.listener_is_ours = [](std::uint16_t, const ChildProcess*) { return false; };
    auto starting = start();
    // Waits up to about 5 s for the launch record, then reads the chosen port from argv[4], the
    // value after "--port".
    for (int i = 0; i < 500 && launches().empty(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(launches().size(), 1u);
    const auto port = static_cast<std::uint16_t>(std::stoi(launches()[0]["argv"][4].get<std::string>()));
    // The usurper binds the chosen port during the fake's one-second delay, after which the fake
    // exits with code 3.
    CannedServer usurper(kHealthyAnswer, testing::PeerStyle::answer_and_close, port);

    const auto outcome = starting.get();
    EXPECT_EQ(outcome.error, std::optional<std::string>(
                                 "Vostrelane stopped while starting (exit code: 3). Its log is in /logs/of/the/platform."));
    EXPECT_FALSE(shared_.state.address.has_value());
    EXPECT_FALSE(shared_.state.child.has_value());
}

INSTANTIATE_TEST_SUITE_P(Listeners, ChosenPortTaken,
                         ::testing::Values(Usurper{"of_another_user", false}, Usurper{"of_this_user", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalRuntimeTest, InterpreterThatCannotRunGivesTheSystemsError) {
    install_runtime({{"mode", "ok"}});
    const auto interpreter = console_ / "runtime" / "python" / "bin" / "python3";
    fs::remove(interpreter);
    std::ofstream(interpreter) << "not a program";
    fs::permissions(interpreter, fs::perms::owner_read | fs::perms::owner_write);
    // The interpreter is now a file without execute permission, so spawning fails with EACCES and
    // the message carries the system's own text.
    EXPECT_EQ(start().get().error, std::optional<std::string>("Vostrelane could not start: Permission denied"));
}

TEST_F(LocalRuntimeTest, MissingWorkingFolderGivesTheSystemsError) {
    install_runtime({{"mode", "ok"}});
    fs::remove_all(app_folder());
    EXPECT_EQ(start().get().error, std::optional<std::string>("Vostrelane could not start: No such file or directory"));
}

TEST_F(LocalRuntimeTest, StopEndsAStartedPlatformThroughTheStopFile) {
    install_runtime({{"mode", "ok"}});
    started_address();
    const auto pid = launches().at(0)["pid"].get<int>();
    const auto stopped = stop().get();
    EXPECT_TRUE(stopped.succeeded()) << stopped.error.value_or("");
    EXPECT_FALSE(is_running(pid));
    // The fake records what it read from the stop file in stopped-<pid>.txt, and that text must be
    // the "stop" written there.
    std::ifstream heard(app_folder() / ("stopped-" + std::to_string(pid) + ".txt"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(heard), {}), "stop");
    EXPECT_FALSE(fs::exists(stop_file()));
    EXPECT_FALSE(shared_.state.port.has_value());
}

TEST_F(LocalRuntimeTest, PlatformIgnoringTheStopFileIsEndedWithWhatItStarted) {
    install_runtime({{"mode", "ok"}, {"ignore_stop", true}, {"grandchild", true}});
    started_address();
    const auto launch = launches().at(0);
    ASSERT_TRUE(is_running(launch["grandchild"].get<int>()));
    const auto stopped = stop().get();
    EXPECT_TRUE(stopped.succeeded()) << stopped.error.value_or("");
    EXPECT_FALSE(is_running(launch["pid"].get<int>()));
    // The grandchild is not this process's child, so its end is polled with ends_soon.
    EXPECT_TRUE(ends_soon(launch["grandchild"].get<int>()));
    EXPECT_FALSE(fs::exists(stop_file()));
    // The state is idle again: the next start starts afresh.
    EXPECT_EQ(started_address(), address_for(setup_.preferred_port));
    EXPECT_EQ(launches().size(), 2u);
}

TEST_F(LocalRuntimeTest, StopDuringAStartWaitsAndStopsWhatWasStarted) {
    install_runtime({{"mode", "ok"}, {"start_delay", 0.5}});
    auto starting = start();
    while (launches().empty()) std::this_thread::sleep_for(10ms);  // the start holds the lock now
    auto stopping = stop();
    EXPECT_TRUE(starting.get().succeeded());
    EXPECT_TRUE(stopping.get().succeeded());
    EXPECT_FALSE(is_running(launches().at(0)["pid"].get<int>()));
    EXPECT_FALSE(shared_.state.address.has_value());
}

TEST_F(LocalRuntimeTest, StopWithNothingRunningSucceeds) {
    EXPECT_TRUE(stop().get().succeeded());
}

}  // namespace
}  // namespace vostrelane
