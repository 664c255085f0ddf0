// What the OS layer supplies to the command bridge: notifications, restart and
// events to the page.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace vostrelane {

class ShellFacilities {
public:
    virtual ~ShellFacilities() = default;
    // Where the OS layer has no way to show one, the page hears that it is not
    // allowed, and show_notification stays silent.
    virtual bool notifications_available() const { return true; }
    // Fails silently (no notification service, no session bus).
    virtual void show_notification(const std::string& title, const std::string& body) = 0;
    // Replaces the running program with a fresh copy of itself; returns only on failure.
    virtual void restart() = 0;
    // Hands `payload` to the page's listeners of `name`; called on any thread.
    virtual void emit_event(const std::string& name, const nlohmann::json& payload) {
        (void)name;
        (void)payload;
    }
};

}  // namespace vostrelane
