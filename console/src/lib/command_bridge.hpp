// The command bridge: the page's named calls, accepted only from the app origin,
// run as tasks on the task runtime and answered with a value or an error text.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "command_outcome.hpp"
#include "local_runtime.hpp"
#include "shell_facilities.hpp"
#include "task_runtime.hpp"

namespace vostrelane {

inline constexpr const char* kNotFromAppOrigin = "calls are accepted only from the Vostrelane app origin";
inline constexpr const char* kUpdateNotAllowed = "updating is not allowed in this build";

class CommandBridge {
public:
    using Reply = std::function<void(CommandOutcome)>;

    CommandBridge(TaskRuntime& tasks, SharedRuntime& shared, RuntimeSetup setup, ShellFacilities& facilities)
        : tasks_(tasks), shared_(shared), setup_(std::move(setup)), facilities_(facilities) {}

    // `page_uri` is the address of the page that called. `reply` runs on a task
    // thread (or at once, for a refused call); the OS layer moves it to its own.
    void invoke(const std::string& page_uri, const std::string& command, const nlohmann::json& args, Reply reply);

private:
    asio::awaitable<CommandOutcome> run(std::string command, nlohmann::json args);

    TaskRuntime& tasks_;
    SharedRuntime& shared_;
    RuntimeSetup setup_;
    ShellFacilities& facilities_;
};

}  // namespace vostrelane
