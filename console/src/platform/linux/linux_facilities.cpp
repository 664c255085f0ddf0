// Desktop notifications over the session bus (org.freedesktop.Notifications),
// restart through exec and events to the page.
#include "linux_facilities.hpp"

#include <gio/gio.h>

#include <memory>
#include <string>

#include "bridge_endpoint.hpp"
#include "restart.hpp"
#include "settings.hpp"

namespace vostrelane::linux_shell {

namespace {

struct Notification {
    std::string title;
    std::string body;
};

// The service's answer, or its silence until the call's time-out: ignored.
void on_answer(GObject* bus, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    if (GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error)) g_variant_unref(answer);
    if (error) g_error_free(error);
}

void on_bus(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Notification> notification(static_cast<Notification*>(data));
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_finish(result, &error);
    if (bus == nullptr) {  // no session bus: nothing shown, nothing said
        if (error) g_error_free(error);
        return;
    }
    const std::string app_name(kProductName);
    gchar* title = g_utf8_make_valid(notification->title.c_str(), -1);
    gchar* body = g_utf8_make_valid(notification->body.c_str(), -1);
    g_dbus_connection_call(bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                           "org.freedesktop.Notifications", "Notify",
                           g_variant_new("(susssasa{sv}i)", app_name.c_str(), 0u, "", title, body, nullptr, nullptr, -1),
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_answer, nullptr);
    g_free(title);
    g_free(body);
    g_object_unref(bus);
}

// On the main thread: every step is asynchronous, so a service that never
// answers holds up neither the window nor the commands.
gboolean send_on_main_thread(gpointer data) {
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, data);
    return G_SOURCE_REMOVE;
}

}  // namespace

void LinuxFacilities::emit_event(const std::string& name, const nlohmann::json& payload) {
    if (host_ != nullptr) deliver_event(*host_, name, payload);
}

void LinuxFacilities::show_notification(const std::string& title, const std::string& body) {
    g_idle_add(send_on_main_thread, new Notification{title, body});
}

void LinuxFacilities::restart() {
    restart_program();
}

}  // namespace vostrelane::linux_shell
