// The platform process that the console starts: created in a process group of
// its own with null standard handles and none of the console's descriptors.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "exit_status.hpp"

namespace vostrelane {

struct LaunchRequest {
    std::filesystem::path program;
    std::vector<std::string> arguments;  // without the program itself
    std::filesystem::path working_folder;
    // Set over the console's own environment.
    std::vector<std::pair<std::string, std::string>> extra_environment;
};

class ChildProcess {
public:
    // Throws std::system_error carrying the system's error.
    static ChildProcess launch(const LaunchRequest& request);

    ChildProcess(ChildProcess&& other) noexcept
        : pid_(std::exchange(other.pid_, -1)), ended_(other.ended_), reaped_(other.reaped_) {}
    ChildProcess& operator=(ChildProcess&& other) noexcept {
        pid_ = std::exchange(other.pid_, -1);
        ended_ = other.ended_;
        reaped_ = other.reaped_;
        return *this;
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Releases the handle: the process runs on.
    ~ChildProcess() = default;

    pid_t pid() const { return pid_; }

    // Without waiting: the exit status once the process has ended, else nothing.
    // The ended process is not reaped yet, so its id cannot be reused before
    // terminate() has reached its group. Throws std::system_error when the
    // question itself fails.
    std::optional<ExitStatus> try_wait();
    // Kills the whole process group (the platform and whatever it started).
    void terminate();
    // Blocks until the process has ended and reaps it.
    ExitStatus wait();

private:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    pid_t pid_ = -1;
    std::optional<ExitStatus> ended_;
    bool reaped_ = false;
};

}  // namespace vostrelane
