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
#include "updater.hpp"

namespace vostrelane {

inline constexpr const char* kNotFromAppOrigin = "calls are accepted only from the Vostrelane app origin";
// The page listens to a download's events under this name.
inline constexpr const char* kDownloadEvents = "update.download";

class CommandBridge {
public:
    using Reply = std::function<void(CommandOutcome)>;

    // Without `updates` (or with one that does not update itself) the update
    // commands answer "updating is not allowed in this build".
    CommandBridge(TaskRuntime& tasks, SharedRuntime& shared, RuntimeSetup setup, ShellFacilities& facilities,
                  update::Updater* updates = nullptr)
        : tasks_(tasks), shared_(shared), setup_(std::move(setup)), facilities_(facilities), updates_(updates) {}

    // `page_uri` is the address of the page that called. `reply` runs on a task
    // thread (or at once, for a refused call); the OS layer moves it to its own.
    void invoke(const std::string& page_uri, const std::string& command, const nlohmann::json& args, Reply reply);

private:
    asio::awaitable<CommandOutcome> run(std::string command, nlohmann::json args);
    asio::awaitable<CommandOutcome> run_update(const std::string& command, const nlohmann::json& args);
    update::DownloadEvents download_events();

    TaskRuntime& tasks_;
    SharedRuntime& shared_;
    RuntimeSetup setup_;
    ShellFacilities& facilities_;
    update::Updater* updates_;
};

}  // namespace vostrelane
