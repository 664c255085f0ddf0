// What the shell needs of a web view, whichever engine hosts it (WebKitGTK on
// Linux; WebView2 on Windows once its SDK is at hand). The shell's own side
// of the page (bridge_endpoint.hpp) talks to the view only through this.
#pragma once

#include <functional>
#include <string>

namespace vostrelane {

class WebViewHost {
public:
    // Sends one bridge reply ({"value": …} or {"error": …}) back to the page;
    // called on the UI thread only.
    using Answer = std::function<void(const std::string& reply)>;
    // One bridge message: the URI of the page that posted it, its JSON text,
    // and where its reply goes. Called on the UI thread.
    using Incoming = std::function<void(const std::string& source_uri, const std::string& text, Answer answer)>;
    // Asked for every navigation and new window; false cancels it.
    using NavigationPolicy = std::function<bool(const std::string& uri)>;

    virtual ~WebViewHost() = default;

    // Injects the engine's bridge script (window.__VOSTRELANE_IPC__) into the
    // app origin's top frame, before the page's own scripts, and hands every
    // message it posts to `incoming`.
    virtual void install_bridge(Incoming incoming) = 0;
    virtual void set_navigation_policy(NavigationPolicy allow) = 0;
    // Loads `uri` (the app origin's start page) into the view.
    virtual void load(const std::string& uri) = 0;
    // Runs `work` on the UI thread; callable from any thread.
    virtual void post_to_ui_thread(std::function<void()> work) = 0;
    // Evaluates one of the shell's own scripts in the page; UI thread only.
    virtual void run_script(const std::string& script) = 0;
    // The address the view shows now; UI thread only.
    virtual std::string current_uri() const = 0;
};

}  // namespace vostrelane
