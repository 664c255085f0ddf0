// The web view host on WebKitGTK. The page posts {command, args} as JSON text
// to the "vostrelane" message handler; the reply is JSON text {value} or
// {error}, which the injected script turns into a resolved value or a
// bare-string rejection.
#include "gtk_webview_host.hpp"

#include <memory>
#include <string>

#include "app_origin.hpp"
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

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
    auto* host = static_cast<GtkWebViewHost*>(data);
    std::string text;
    if (jsc_value_is_string(message)) {
        char* raw = jsc_value_to_string(message);
        text = raw;
        g_free(raw);
    }
    // JavaScript values belong to the main thread, where the answer runs.
    std::shared_ptr<WebKitScriptMessageReply> pending(webkit_script_message_reply_ref(reply),
                                                      webkit_script_message_reply_unref);
    std::shared_ptr<JSCContext> context(JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))), g_object_unref);
    host->deliver(host->current_uri(), text, [pending, context](const std::string& answer) {
        JSCValue* value = jsc_value_new_string(context.get(), answer.c_str());
        webkit_script_message_reply_return_value(pending.get(), value);
        g_object_unref(value);
    });
    return TRUE;
}

// Navigation, new windows included, goes where the policy allows; the page's
// own blob: files become downloads, and everything else is refused.
gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
    }
    const auto& allow = *static_cast<const WebViewHost::NavigationPolicy*>(data);
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = webkit_uri_request_get_uri(request);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri && allow(uri)) {
        webkit_policy_decision_use(decision);
    } else if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri && is_app_blob_uri(uri)) {
        webkit_policy_decision_download(decision);  // a file the page saves for the person
    } else {
        webkit_policy_decision_ignore(decision);
    }
    return TRUE;
}

gboolean run_posted(gpointer data) {
    std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(data));
    (*work)();
    return G_SOURCE_REMOVE;
}

}  // namespace

void GtkWebViewHost::install_bridge(Incoming incoming) {
    incoming_ = std::move(incoming);
    const std::string allowed = std::string(kAppOrigin) + "/*";
    const char* allow_list[] = {allowed.c_str(), nullptr};
    WebKitUserScript* script = webkit_user_script_new(kBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(content_, script);
    webkit_user_script_unref(script);
    g_signal_connect(content_, "script-message-with-reply-received::vostrelane", G_CALLBACK(on_message), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(content_, kHandlerName, nullptr);
}

void GtkWebViewHost::set_navigation_policy(NavigationPolicy allow) {
    allow_ = std::move(allow);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(decide_policy), &allow_);
}

void GtkWebViewHost::load(const std::string& uri) { webkit_web_view_load_uri(view_, uri.c_str()); }

void GtkWebViewHost::post_to_ui_thread(std::function<void()> work) {
    g_main_context_invoke(nullptr, run_posted, new std::function<void()>(std::move(work)));
}

void GtkWebViewHost::run_script(const std::string& script) {
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

std::string GtkWebViewHost::current_uri() const {
    const char* uri = webkit_web_view_get_uri(view_);
    return uri ? uri : "";
}

}  // namespace vostrelane::linux_shell
