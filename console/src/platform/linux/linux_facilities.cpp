// libnotify notifications (failures ignored) and restart through exec.
#include "linux_facilities.hpp"

#include <libnotify/notify.h>

#include <string>

#include "restart.hpp"
#include "settings.hpp"

namespace vostrelane::linux_shell {

LinuxFacilities::LinuxFacilities() {
    notify_init(std::string(kProductName).c_str());
}

void LinuxFacilities::show_notification(const std::string& title, const std::string& body) {
    if (!notify_is_initted()) return;
    NotifyNotification* notification = notify_notification_new(title.c_str(), body.c_str(), nullptr);
    GError* error = nullptr;
    notify_notification_show(notification, &error);  // no service, no bus: nothing shown, nothing said
    if (error) g_error_free(error);
    g_object_unref(notification);
}

void LinuxFacilities::restart() {
    restart_program();
}

}  // namespace vostrelane::linux_shell
