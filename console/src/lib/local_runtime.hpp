// The local platform runtime: the shared `Runtime` state behind its FIFO lock,
// and the two commands `local_start` and `local_stop` that start, adopt and stop
// a platform process on this computer.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <asio/awaitable.hpp>

#include "async_mutex.hpp"
#include "child_process.hpp"
#include "command_outcome.hpp"
#include "health.hpp"
#include "task_runtime.hpp"

namespace vostrelane {

struct Runtime {
    std::optional<ChildProcess> child;
    std::optional<std::string> address;
    std::optional<std::uint16_t> port;
};

struct SharedRuntime {
    AsyncMutex lock;
    Runtime state;  // touched only while `lock` is held
};

struct RuntimeLimits {
    ProbeLimits probe{};
    std::chrono::milliseconds readiness{240'000};
    std::chrono::milliseconds readiness_round{400};
    std::chrono::milliseconds stop{45'000};
    std::chrono::milliseconds stop_poll_started{250};
    std::chrono::milliseconds stop_poll_adopted{400};
};

// Where and how the runtime works; the defaults are the console's own, tests
// point them at a scratch folder and shorten the limits.
struct RuntimeSetup {
    std::function<std::filesystem::path()> executable_folder;  // throws on failure
    std::function<std::filesystem::path()> data_folder;        // throws on failure
    // Is the listener on the port this user's (and, given a process, that
    // process's own): only then is a healthy answer believed.
    std::function<bool(std::uint16_t port, const ChildProcess* holder)> listener_is_ours;
    std::string log_folder;
    std::uint16_t preferred_port = 8000;
    ProcessId console_pid = 0;
    RuntimeLimits limits{};

    static RuntimeSetup for_this_console();
};

std::string address_for(std::uint16_t port);
std::string too_long_message(const std::string& log_folder);
std::string stopped_while_starting_message(ExitStatus status, const std::string& log_folder);
inline constexpr const char* kStillRunningOutside =
    "Vostrelane is still running on this computer outside this app: stop it, then update";
inline constexpr const char* kNoRuntime = "no-runtime";

asio::awaitable<CommandOutcome> local_start(SharedRuntime& shared, const RuntimeSetup& setup, TaskRuntime& runtime);
asio::awaitable<CommandOutcome> local_stop(SharedRuntime& shared, const RuntimeSetup& setup, TaskRuntime& runtime);

}  // namespace vostrelane
