// The web view host on WebKitGTK: the bridge as a user script and a script
// message handler with replies, the navigation policy on decide-policy (the
// page's own blob: files become downloads), and the GLib main loop as the UI
// thread.
#pragma once

#include <webkit2/webkit2.h>

#include "webview_host.hpp"

namespace vostrelane::linux_shell {

class GtkWebViewHost final : public WebViewHost {
public:
    GtkWebViewHost(WebKitWebView* view, WebKitUserContentManager* content) : view_(view), content_(content) {}

    void install_bridge(Incoming incoming) override;
    void set_navigation_policy(NavigationPolicy allow) override;
    void load(const std::string& uri) override;
    void post_to_ui_thread(std::function<void()> work) override;
    void run_script(const std::string& script) override;
    std::string current_uri() const override;

    // A message from the page, handed to the bridge's handler.
    void deliver(const std::string& source_uri, const std::string& text, Answer answer) {
        if (incoming_) incoming_(source_uri, text, std::move(answer));
    }

private:
    WebKitWebView* view_;
    WebKitUserContentManager* content_;
    Incoming incoming_;
    NavigationPolicy allow_;
};

}  // namespace vostrelane::linux_shell
