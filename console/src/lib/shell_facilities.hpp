// What the OS layer supplies to the command bridge: notifications and restart.
#pragma once

#include <string>

namespace vostrelane {

class ShellFacilities {
public:
    virtual ~ShellFacilities() = default;
    // Fails silently (no notification service, no session bus).
    virtual void show_notification(const std::string& title, const std::string& body) = 0;
    // Replaces the running program with a fresh copy of itself; returns only on failure.
    virtual void restart() = 0;
};

}  // namespace vostrelane
