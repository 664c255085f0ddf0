// The Windows layer on its own: command-line quoting against the system's own
// splitting, the job object, the single-instance mutex and pipe, and the
// per-user folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "child_process.hpp"
#include "command_line.hpp"
#include "listener_table.hpp"
#include "paths.hpp"
#include "pipe_security.hpp"
#include "settings.hpp"
#include "single_instance.hpp"
#include "test_folder.hpp"
#include "user_sid.hpp"
#include "windows_text.hpp"

namespace fs = std::filesystem;

namespace vostrelane {
namespace {

using windows::OwnedHandle;

// CommandLineToArgvW allocates one array; it is copied into the vector and then released with
// LocalFree.
std::vector<std::wstring> split_by_the_system(const std::wstring& line) {
    int count = 0;
    LPWSTR* parts = ::CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::wstring> list(parts, parts + count);
    ::LocalFree(parts);
    return list;
}

struct Quoting {
    const char* name;
    std::wstring argument;
    std::wstring quoted;
};

// Lets googletest print a case by its name alone, not its wide strings.
void PrintTo(const Quoting& value, std::ostream* out) { *out << value.name; }

class CommandLineQuoting : public ::testing::TestWithParam<Quoting> {};

// The argument sits between "-m" and "last", so bad quoting would show up as a wrong count or a
// merged neighbour; the program path holds a blank and must also come back whole.
TEST_P(CommandLineQuoting, SplitsBackIntoTheSameArgument) {
    const auto& [name, argument, quoted] = GetParam();
    EXPECT_EQ(windows::quoted_argument(argument), quoted);
    const auto line = windows::command_line(L"C:\\Program Files\\Vostrelane\\python.exe", {L"-m", argument, L"last"});
    const auto parts = split_by_the_system(line);
    ASSERT_EQ(parts.size(), 4u) << windows::utf8(line);
    EXPECT_EQ(parts[0], L"C:\\Program Files\\Vostrelane\\python.exe");
    EXPECT_EQ(parts[2], argument) << windows::utf8(line);
    EXPECT_EQ(parts[3], L"last");
}

// Backslashes are doubled only where a quote follows them. For backslashes_before_a_quote, two
// backslashes before a quote become four, plus one escaping the quote, giving five. A trailing
// backslash is doubled only when the argument needs quotes, and an empty argument becomes "" so it
// still counts as an argument.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineQuoting,
    ::testing::Values(Quoting{"plain", L"app.cli", L"app.cli"},
                      Quoting{"empty", L"", L"\"\""},
                      Quoting{"blank", L"C:\\Users\\Jo Soap\\runtime.stop", L"\"C:\\Users\\Jo Soap\\runtime.stop\""},
                      Quoting{"tab", L"a\tb", L"\"a\tb\""},
                      Quoting{"quote", L"say \"hi\"", L"\"say \\\"hi\\\"\""},
                      Quoting{"backslashes_before_a_quote", L"a\\\\\"b", L"\"a\\\\\\\\\\\"b\""},
                      Quoting{"trailing_backslash_with_blank", L"C:\\Jo Soap\\", L"\"C:\\Jo Soap\\\\\""},
                      Quoting{"trailing_backslash_alone", L"C:\\data\\", L"C:\\data\\"},
                      Quoting{"backslashes_inside", L"a\\\\b c", L"\"a\\\\b c\""},
                      Quoting{"only_a_quote", L"\"", L"\"\\\"\""},
                      Quoting{"not_ascii", L"Jos\u00e9 \u00fc", L"\"Jos\u00e9 \u00fc\""}),
    [](const auto& info) { return std::string(info.param.name); });

// What CreateProcessW is given reaches the program as it was meant.
TEST(ChildProcessLaunch, TheProgramSeesItsArgumentsFolderEnvironmentAndNullOutput) {
    // This process sets VOSTRELANE_FAKE_PLATFORM to exit=0, but the request sets it in lower case
    // to exit=7. Exit code 7 and the recorded value show the request's variable replaces the
    // inherited one, since Windows matches variable names without regard to case. The record
    // file's name reaches the child by inheritance.
    testing::ScratchFolder folder("vostrelane-launch");
    const auto record = folder.path() / "record.txt";
    const auto working = folder.path() / "working folder";
    fs::create_directories(working);
    ::SetEnvironmentVariableW(L"VOSTRELANE_FAKE_RECORD", record.c_str());
    ::SetEnvironmentVariableW(L"VOSTRELANE_FAKE_PLATFORM", L"exit=0");
    ::SetEnvironmentVariableW(L"PYTHONDONTWRITEBYTECODE", nullptr);  // only what the request sets
    auto child = ChildProcess::launch({testing::fake_platform(),
                                       {"-m", "a b", "say \"hi\"", "C:\\trailing\\ \\"},
                                       working,
                                       {{"PYTHONUTF8", "1"}, {"vostrelane_fake_platform", "exit=7"}}});
    EXPECT_EQ(exit_status_text(child.wait()), "exit code: 7");
    ::SetEnvironmentVariableW(L"VOSTRELANE_FAKE_RECORD", nullptr);
    ::SetEnvironmentVariableW(L"VOSTRELANE_FAKE_PLATFORM", nullptr);
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    // Each argument, including the one ending in a backslash, must arrive as one line. The cleared
    // variable records as empty, showing the launch adds only what the request sets. "stdout null"
    // shows output goes to a character device.
    EXPECT_EQ(text.str(), "arg -m\narg a b\narg say \"hi\"\narg C:\\trailing\\ \\\ncwd " + windows::utf8(working.wstring()) +
                              "\nenv PYTHONUTF8=1\nenv PYTHONDONTWRITEBYTECODE=\nenv VOSTRELANE_FAKE_PLATFORM=exit=7\n"
                              "stdout null\n");
}

// A missing folder gives ERROR_PATH_NOT_FOUND in the "windows" category, and the message must come
// from the system, not a generic "Windows error" text.
TEST(ChildProcessLaunch, AMissingProgramIsWordedByTheSystem) {
    try {
        ChildProcess::launch({"C:\\nowhere\\python.exe", {}, fs::temp_directory_path(), {}});
        FAIL() << "a missing program started";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().category().name(), std::string("windows"));
        EXPECT_EQ(error.code().value(), ERROR_PATH_NOT_FOUND);
        EXPECT_FALSE(error.code().message().empty());
        EXPECT_EQ(error.code().message().find("Windows error"), std::string::npos) << error.code().message();
    }
}

// Polls up to 200 times at 25 ms, about 5 s, because the grandchild writes its id after starting.
// An empty or half-written file reads as 0 and is tried again; 0 means it never appeared.
DWORD read_grandchild(const fs::path& file) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::ifstream in(file);
        DWORD id = 0;
        if (in >> id && id != 0) return id;
        ::Sleep(25);
    }
    return 0;
}

// The job ends the platform and what it started; letting go of the handle
// (the console ending) ends neither.
TEST(ChildProcessJob, TerminateEndsAGrandchildAndReleaseEndsNothing) {
    // The grandchild is opened before the stop so its handle can still observe its exit. holds
    // must count both the child and the grandchild but not this process.
    testing::ScratchFolder folder("vostrelane-job");
    const auto pid_file = folder.path() / "grandchild.txt";
    std::optional<ChildProcess> child(
        ChildProcess::launch({testing::fake_platform(), {"grandchild", windows::utf8(pid_file.wstring())}, folder.path(), {}}));
    const DWORD grandchild_id = read_grandchild(pid_file);
    ASSERT_NE(grandchild_id, 0u);
    OwnedHandle grandchild(::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, grandchild_id));
    ASSERT_TRUE(grandchild.valid());
    EXPECT_TRUE(child->holds(grandchild_id));
    EXPECT_TRUE(child->holds(child->id()));
    EXPECT_FALSE(child->holds(::GetCurrentProcessId()));
    EXPECT_FALSE(child->try_wait().has_value());

    // After terminate and wait, the grandchild must exit within 5 s, which shows the job reached
    // past the direct child.
    child->terminate();
    child->wait();
    EXPECT_EQ(::WaitForSingleObject(grandchild.get(), 5000), WAIT_OBJECT_0) << "the grandchild outlived the stop";

    // Moving the child into a scope that ends lets go of it without a stop; the process must still
    // run 300 ms later, and the test then kills it itself.
    auto sleeper = ChildProcess::launch({testing::fake_platform(), {"sleep"}, folder.path(), {}});
    OwnedHandle still(::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, sleeper.id()));
    { auto released = std::move(sleeper); }
    EXPECT_EQ(::WaitForSingleObject(still.get(), 300), static_cast<DWORD>(WAIT_TIMEOUT)) << "releasing ended the process";
    ::TerminateProcess(still.get(), 0);
}

struct Ownership {
    const char* name;
    std::vector<windows::Listener> listeners;
    bool ours;
};

void PrintTo(const Ownership& value, std::ostream* out) { *out << value.name; }

class ListenerJudgement : public ::testing::TestWithParam<Ownership> {};

// Process 10 is ours, 20 someone else's.
TEST_P(ListenerJudgement, AdoptsOnlyWhenEveryLoopbackListenerIsOurs) {
    // The predicate marks owner 10 as ours; the port under judgement is 8000.
    EXPECT_EQ(windows::listeners_are_ours(GetParam().listeners, 8000, [](DWORD owner) { return owner == 10; }),
              GetParam().ours);
}

// Adoption needs at least one listener on port 8000 whose flag is set, and every such listener
// must belong to owner 10. Owner 0 counts as not ours, and listeners with the flag clear or on
// another port are ignored; for example, {8000, false, 20} beside {8000, true, 10} still adopts.
INSTANTIATE_TEST_SUITE_P(
    Tables, ListenerJudgement,
    ::testing::Values(Ownership{"ours", {{8000, true, 10}}, true},
                      Ownership{"someone_else", {{8000, true, 20}}, false},
                      Ownership{"ours_and_a_dual_stack_one_of_someone_else", {{8000, true, 10}, {8000, true, 20}}, false},
                      Ownership{"owner_not_named", {{8000, true, 0}}, false},
                      Ownership{"someone_else_on_another_address_only", {{8000, true, 10}, {8000, false, 20}}, true},
                      Ownership{"another_port", {{8001, true, 10}}, false},
                      Ownership{"nothing", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The pipe's DACL must hold exactly one access-allowed entry, and its SID must equal this user's.
TEST(HandOverPipe, AdmitsThisUserAlone) {
    windows::SameUserOnly security;
    ACL_SIZE_INFORMATION size{};
    ASSERT_TRUE(::GetAclInformation(const_cast<ACL*>(security.dacl()), &size, sizeof size, AclSizeInformation));
    ASSERT_EQ(size.AceCount, 1u);
    void* ace = nullptr;
    ASSERT_TRUE(::GetAce(const_cast<ACL*>(security.dacl()), 0, &ace));
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    auto user = windows::this_user();
    EXPECT_TRUE(::EqualSid(const_cast<DWORD*>(&allowed->SidStart), user.data()));
    EXPECT_TRUE(windows::runs_as_this_user(::GetCurrentProcessId()));
}

// A later copy hands over through the pipe and gets no instance; once the
// first copy ends, the next one is first.
TEST(SingleInstanceMutex, LaterCopyHandsOverThenTheNextIsFirst) {
    // The process id keeps the identifier unique, so concurrent test runs do not claim each
    // other's mutex.
    const std::string identifier = "net.vostrelane.test." + std::to_string(::GetCurrentProcessId());
    const auto never_built = [] () -> std::string {
        ADD_FAILURE() << "the first copy built a hand-over message";
        return {};
    };
    // The first claim must succeed without calling its message builder; never_built fails the test
    // if it is called.
    auto first = SingleInstance::claim_or_hand_over({}, identifier, never_built);
    ASSERT_NE(first, nullptr);
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<std::string> heard;
    first->listen([&](const std::string& message) {
        std::lock_guard guard(lock);
        heard.push_back(message);
        arrived.notify_all();
    });
    const std::string message = hand_over_message({"vostrelane_console.exe", "--x"}, "C:\\Users\\Jos\u00e9");
    // Later claims hand their message over and get nullptr. The second, with "again", checks that
    // messages arrive separately and in order.
    EXPECT_EQ(SingleInstance::claim_or_hand_over({}, identifier, [&] { return message; }), nullptr);
    EXPECT_EQ(SingleInstance::claim_or_hand_over({}, identifier, [] { return std::string("again"); }), nullptr);
    {
        std::unique_lock guard(lock);
        // The callback may run while this thread waits, hence the lock; the wait gives up after 5
        // s if fewer than two messages arrive.
        ASSERT_TRUE(arrived.wait_for(guard, std::chrono::seconds(5), [&] { return heard.size() == 2; }));
        EXPECT_EQ(heard[0], message);
        EXPECT_EQ(heard[1], "again");
    }
    // Destroying the first instance frees the name, so the next claim is first again and must not
    // build a message.
    first.reset();
    EXPECT_NE(SingleInstance::claim_or_hand_over({}, identifier, never_built), nullptr);
}

// A restart starts a new copy with the same arguments and ends this one; the
// new copy waits for the old one before it claims the single instance.
TEST(Restart, ANewCopyWithTheSameArgumentsAfterThisOneHasEnded) {
    testing::ScratchFolder folder("vostrelane-restart");
    const auto log = folder.path() / "restarts.txt";
    // Exit code 0 shows the first copy ended through the restart, not by reaching its "failed"
    // line, which returns 1.
    auto first = ChildProcess::launch({executable_folder() / "restart_probe.exe", {windows::utf8(log.wstring())}, folder.path(), {}});
    EXPECT_EQ(exit_status_text(first.wait()), "exit code: 0");
    std::string line, second;
    // The second copy writes its line after the first has ended, so the log is polled up to 200
    // times at 25 ms.
    for (int attempt = 0; attempt < 200 && second.empty(); ++attempt) {
        std::ifstream in(log);
        std::getline(in, line);
        std::getline(in, second);
        if (second.empty()) ::Sleep(25);
    }
    EXPECT_EQ(line, "first " + std::to_string(first.id()));
    EXPECT_TRUE(second.starts_with("second ")) << second;
    // The line must name the first copy's id, report that it had ended ("after"), and show
    // VOSTRELANE_RESTART_OF was removed ("cleared").
    EXPECT_TRUE(second.ends_with(" " + std::to_string(first.id()) + " after cleared")) << second;
    first.terminate();  // the second copy, in the same job, if it still runs
}

// The expected folder is built independently through SHGetKnownFolderPath, whose string must be
// freed with CoTaskMemFree once copied into a path.
TEST(UserFolders, LocalAppDataJoinedWithTheIdentifier) {
    PWSTR known = nullptr;
    ASSERT_EQ(::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &known), S_OK);
    const fs::path local_app_data(known);
    ::CoTaskMemFree(known);
    EXPECT_TRUE(user_data_folder().is_absolute());
    EXPECT_EQ(user_data_folder(), local_app_data / "net.vostrelane.console");
    EXPECT_EQ(user_data_folder().filename().string(), std::string(kAppIdentifier));
    EXPECT_EQ(platform_log_folder(), "%LOCALAPPDATA%\\Vostrelane\\logs");
    EXPECT_TRUE(fs::exists(executable_folder() / "console_windows_tests.exe"));
}

}  // namespace
}  // namespace vostrelane
