// Window and web view: geometry from the settings, the asset scheme, the
// web view host that connects the page (bridge, navigation policy), and the
// page's own files saved to the download folder.
#include "app_window.hpp"

#include <filesystem>
#include <map>
#include <stdexcept>

#include "app_origin.hpp"
#include "asset_scheme.hpp"
#include "bridge_endpoint.hpp"
#include "download_file.hpp"
#include "gtk_webview_host.hpp"
#include "paths.hpp"
#include "settings.hpp"

namespace vostrelane::linux_shell {

namespace {

std::map<std::string, GtkWindow*>& windows() {
    static std::map<std::string, GtkWindow*> by_label;
    return by_label;
}

// The person's download folder (~/Downloads when the desktop names none),
// made if it is missing.
std::filesystem::path download_folder() {
    const char* configured = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    std::filesystem::path folder = configured ? configured : std::filesystem::path(g_get_home_dir()) / "Downloads";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

gboolean decide_destination(WebKitDownload* download, gchar* suggested_name, gpointer) {
    const auto path = unused_path_in(download_folder(), download_file_name(suggested_name ? suggested_name : ""));
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (uri == nullptr) {
        webkit_download_cancel(download);
        return TRUE;
    }
    webkit_download_set_allow_overwrite(download, FALSE);
    webkit_download_set_destination(download, uri);
    g_free(uri);
    return TRUE;
}

// Only the page's own files are saved; any other download is cancelled.
void download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
    const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
    if (uri == nullptr || !is_app_blob_uri(uri)) {
        webkit_download_cancel(download);
        return;
    }
    g_signal_connect(download, "decide-destination", G_CALLBACK(decide_destination), nullptr);
}

// Once, when the first page has loaded.
void load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    auto* page_shown = static_cast<std::function<void()>*>(data);
    g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(load_changed), data);
    (*page_shown)();
    delete page_shown;
}

void forget_window(GtkWidget*, gpointer label) {
    windows().erase(static_cast<const char*>(label));
    gtk_main_quit();  // closing the main window ends the program
}

}  // namespace

GtkWindow* build_main_window(CommandBridge& bridge, LinuxFacilities& facilities, std::function<void()> page_shown) {
    // The page keeps its session and preferences in the view's storage, which
    // lives in the per-user data folder and survives restarts.
    const auto data = (user_data_folder() / "webview").string();
    const auto cache = (user_cache_folder() / "webview").string();
    WebKitWebsiteDataManager* storage = webkit_website_data_manager_new("base-data-directory", data.c_str(),
                                                                       "base-cache-directory", cache.c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(storage);
    g_object_unref(storage);
    register_asset_scheme(context);
    g_signal_connect(context, "download-started", G_CALLBACK(download_started), nullptr);
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                              content, nullptr));
    if (view == nullptr) throw std::runtime_error("the web view cannot be created");
    auto* host = new GtkWebViewHost(view, content);  // lives as long as the program
    facilities.attach(host);
    g_signal_connect(view, "load-changed", G_CALLBACK(load_changed), new std::function<void()>(std::move(page_shown)));

    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), std::string(kWindowTitle).c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), kInitialSize.width, kInitialSize.height);
    GdkGeometry minimum{};
    minimum.min_width = kMinimumSize.width;
    minimum.min_height = kMinimumSize.height;
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &minimum, GDK_HINT_MIN_SIZE);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    static const std::string label(kMainWindowLabel);
    windows()[label] = GTK_WINDOW(window);
    g_signal_connect(window, "destroy", G_CALLBACK(forget_window), const_cast<char*>(label.c_str()));

    connect_page(*host, bridge);
    gtk_widget_show_all(window);
    g_object_unref(content);
    g_object_unref(context);
    return GTK_WINDOW(window);
}

GtkWindow* window_labelled(const std::string& label) {
    const auto found = windows().find(label);
    return found == windows().end() ? nullptr : found->second;
}

void bring_back(GtkWindow* window) {
    gtk_window_deiconify(window);
    gtk_widget_show(GTK_WIDGET(window));
    gtk_window_present(window);
}

}  // namespace vostrelane::linux_shell
