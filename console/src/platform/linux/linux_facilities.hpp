// The shell facilities on Linux: notifications on the session bus, restart by exec.
#pragma once

#include "shell_facilities.hpp"
#include "webview_host.hpp"

namespace vostrelane::linux_shell {

class LinuxFacilities final : public ShellFacilities {
public:
    // Called on a task thread: hands the notification to the main thread and
    // returns at once. Without a session bus or service it is dropped silently.
    void show_notification(const std::string& title, const std::string& body) override;
    void restart() override;
    // Posted to the main thread and evaluated in the page, if it is on the app origin.
    void emit_event(const std::string& name, const nlohmann::json& payload) override;

    // The view's host that receives events; set once the window is built.
    void attach(WebViewHost* host) { host_ = host; }

private:
    WebViewHost* host_ = nullptr;
};

}  // namespace vostrelane::linux_shell
