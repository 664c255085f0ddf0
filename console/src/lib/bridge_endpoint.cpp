// The command bridge between a web view host and the commands.
#include "bridge_endpoint.hpp"

#include "app_origin.hpp"
#include "settings.hpp"

namespace vostrelane {

void handle_bridge_message(WebViewHost& host, CommandBridge& bridge, const std::string& source_uri,
                           const std::string& text, WebViewHost::Answer answer) {
    std::string command;
    nlohmann::json args = nlohmann::json::object();
    const auto request = nlohmann::json::parse(text, nullptr, false);
    if (request.is_object() && request.contains("command") && request["command"].is_string()) {
        command = request["command"].get<std::string>();
        if (request.contains("args")) args = request["args"];
    }
    // The reply comes on a task thread; the view answers on its own.
    bridge.invoke(source_uri, command, args, [&host, answer = std::move(answer)](CommandOutcome outcome) {
        host.post_to_ui_thread([answer, reply = reply_json(outcome)] { answer(reply); });
    });
}

void connect_page(WebViewHost& host, CommandBridge& bridge) {
    host.install_bridge([&host, &bridge](const std::string& source_uri, const std::string& text, WebViewHost::Answer answer) {
        handle_bridge_message(host, bridge, source_uri, text, std::move(answer));
    });
    // A page from elsewhere must never run where the bridge is.
    host.set_navigation_policy([](const std::string& uri) { return is_app_origin_uri(uri); });
    host.load(std::string(kStartUri));
}

void deliver_event(WebViewHost& host, const std::string& name, const nlohmann::json& payload) {
    const auto as_script = [](const nlohmann::json& value) {
        return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    host.post_to_ui_thread([&host, script = "window.__VOSTRELANE_IPC__.deliver(" + as_script(name) + ", " +
                                              as_script(payload) + ");"] {
        // Only the app's own page has the listeners, and may hear the events.
        if (is_app_origin_uri(host.current_uri())) host.run_script(script);
    });
}

}  // namespace vostrelane
