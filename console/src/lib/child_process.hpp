// The platform process that the console starts, with null standard handles and
// none of the console's descriptors or handles, together with whatever it
// starts in turn (a process group on POSIX, a job object on Windows).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "exit_status.hpp"
#include "process.hpp"

namespace vostrelane {

struct LaunchRequest {
    std::filesystem::path program;
    std::vector<std::string> arguments;  // UTF-8, without the program itself
    std::filesystem::path working_folder;
    // Set over the console's own environment.
    std::vector<std::pair<std::string, std::string>> extra_environment;
};

class ChildProcess {
public:
    // Throws std::system_error carrying the system's error.
    static ChildProcess launch(const LaunchRequest& request);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Releases the handle: the process runs on.
    ~ChildProcess();

    ProcessId id() const;
    // Whether `process` is this child or was started by it (and still runs
    // with it): the holder of a listener the child opened.
    bool holds(ProcessId process) const;

    // Without waiting: the exit status once the process has ended, else nothing.
    // The ended process keeps its id until wait(), so terminate() still reaches
    // what it started. Throws std::system_error when the question itself fails.
    std::optional<ExitStatus> try_wait();
    // Ends the process and everything it started.
    void terminate();
    // Blocks until the process has ended and lets its id go.
    ExitStatus wait();

    struct Handle;  // the OS layer's own

private:
    explicit ChildProcess(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
};

}  // namespace vostrelane
