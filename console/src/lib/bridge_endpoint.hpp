// The page's side of the command bridge on any web view host: messages from
// the app origin only, run by the command bridge, answered on the UI thread;
// navigation held to the app origin; events to the page's listeners.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "command_bridge.hpp"
#include "webview_host.hpp"

namespace vostrelane {

// Installs the bridge, the navigation policy and loads the start page.
// `host` and `bridge` outlive the view.
void connect_page(WebViewHost& host, CommandBridge& bridge);

// Reads {"command": …, "args": …}; anything else runs as the unknown command "".
void handle_bridge_message(WebViewHost& host, CommandBridge& bridge, const std::string& source_uri,
                           const std::string& text, WebViewHost::Answer answer);

// Hands `payload` to the page's listeners of `name`; callable from any thread.
void deliver_event(WebViewHost& host, const std::string& name, const nlohmann::json& payload);

}  // namespace vostrelane
