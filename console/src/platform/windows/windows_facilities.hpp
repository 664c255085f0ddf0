// The shell facilities on Windows, short of the web view: restart, and
// notifications reported as not available. Toast notifications need the
// Windows Runtime's headers (Windows.UI.Notifications), which this tool chain
// does not have; the page then hears "denied" and shows its own.
#pragma once

#include <functional>

#include "shell_facilities.hpp"

namespace vostrelane::windows {

class WindowsFacilities final : public ShellFacilities {
public:
    // `deliver` hands an event to the page (the web view host's job); none: dropped.
    explicit WindowsFacilities(std::function<void(const std::string&, const nlohmann::json&)> deliver = {})
        : deliver_(std::move(deliver)) {}

    bool notifications_available() const override { return false; }
    void show_notification(const std::string&, const std::string&) override {}
    void restart() override;
    void emit_event(const std::string& name, const nlohmann::json& payload) override {
        if (deliver_) deliver_(name, payload);
    }

private:
    std::function<void(const std::string&, const nlohmann::json&)> deliver_;
};

}  // namespace vostrelane::windows
