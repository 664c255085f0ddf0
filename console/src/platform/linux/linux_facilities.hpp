// The shell facilities on Linux: notifications through libnotify, restart by exec.
#pragma once

#include "shell_facilities.hpp"

namespace vostrelane::linux_shell {

class LinuxFacilities final : public ShellFacilities {
public:
    // Registers with the notification service; without a session bus this
    // quietly does nothing and notifications are dropped.
    LinuxFacilities();
    void show_notification(const std::string& title, const std::string& body) override;
    void restart() override;
};

}  // namespace vostrelane::linux_shell
