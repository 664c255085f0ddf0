// Bridge transport on WebKitGTK: the page posts {command, args} as JSON text to
// the "vostrelane" message handler; the reply is JSON text {value} or {error},
// which the injected script turns into a resolved value or a bare-string rejection.
#include "bridge_channel.hpp"

#include <string>

#include "settings.hpp"

namespace vostrelane::linux_shell {

namespace {

constexpr const char* kHandlerName = "vostrelane";

// A user script: the page's content policy does not apply to it. It runs in the
// top frame of the app origin only, before any of the page's scripts.
constexpr const char* kBridgeScript = R"JS((() => {
  const channel = window.webkit.messageHandlers.vostrelane;
  const post = channel.postMessage.bind(channel);
  const invoke = (command, args) =>
    post(JSON.stringify({ command: String(command), args: args === undefined ? {} : args })).then((text) => {
      const answer = JSON.parse(text);
      if (Object.prototype.hasOwnProperty.call(answer, "error")) throw answer.error;
      return answer.value;
    });
  // Events from the shell: it evaluates deliver(name, payload) in the page.
  const listeners = new Map();
  const listen = (name, callback) => {
    const key = String(name);
    const entry = { callback };
    if (!listeners.has(key)) listeners.set(key, new Set());
    listeners.get(key).add(entry);
    return () => {
      listeners.get(key)?.delete(entry);
    };
  };
  const deliver = (name, payload) => {
    for (const entry of [...(listeners.get(name) ?? [])]) {
      try {
        entry.callback(payload);
      } catch (error) {
        console.error(error);
      }
    }
  };
  Object.defineProperty(window, "__VOSTRELANE_IPC__", {
    value: Object.freeze({ invoke, listen, deliver }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();)JS";

struct PendingReply {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
    std::string text;
};

// Runs on the main thread: JavaScript values belong to it.
gboolean deliver(gpointer data) {
    auto* pending = static_cast<PendingReply*>(data);
    JSCValue* value = jsc_value_new_string(pending->context, pending->text.c_str());
    webkit_script_message_reply_return_value(pending->reply, value);
    g_object_unref(value);
    webkit_script_message_reply_unref(pending->reply);
    g_object_unref(pending->context);
    delete pending;
    return G_SOURCE_REMOVE;
}

struct Channel {
    WebKitWebView* view;
    CommandBridge* bridge;
};

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
    auto* channel = static_cast<Channel*>(data);
    const char* uri = webkit_web_view_get_uri(channel->view);
    auto* pending = new PendingReply{webkit_script_message_reply_ref(reply),
                                     JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))), {}};
    auto respond = [pending](CommandOutcome outcome) {
        pending->text = reply_json(outcome);
        g_main_context_invoke(nullptr, deliver, pending);
    };

    std::string command;
    nlohmann::json args = nlohmann::json::object();
    if (jsc_value_is_string(message)) {
        char* text = jsc_value_to_string(message);
        auto request = nlohmann::json::parse(text, nullptr, false);
        g_free(text);
        if (request.is_object() && request.contains("command") && request["command"].is_string()) {
            command = request["command"].get<std::string>();
            if (request.contains("args")) args = request["args"];
        }
    }
    channel->bridge->invoke(uri ? uri : "", command, args, respond);
    return TRUE;
}

}  // namespace

void install_bridge(WebKitWebView* view, WebKitUserContentManager* content, CommandBridge& bridge) {
    const std::string allowed = std::string(kAppOrigin) + "/*";
    const char* allow_list[] = {allowed.c_str(), nullptr};
    WebKitUserScript* script = webkit_user_script_new(kBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);

    auto* channel = new Channel{view, &bridge};  // lives as long as the program
    g_signal_connect(content, "script-message-with-reply-received::vostrelane", G_CALLBACK(on_message), channel);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kHandlerName, nullptr);
}

}  // namespace vostrelane::linux_shell
