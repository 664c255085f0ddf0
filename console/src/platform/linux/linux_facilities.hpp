// The shell facilities on Linux: notifications on the session bus, restart by exec.
#pragma once

#include "shell_facilities.hpp"

namespace vostrelane::linux_shell {

class LinuxFacilities final : public ShellFacilities {
public:
    // Called on a task thread: hands the notification to the main thread and
    // returns at once. Without a session bus or service it is dropped silently.
    void show_notification(const std::string& title, const std::string& body) override;
    void restart() override;
};

}  // namespace vostrelane::linux_shell
