// The console's main window: a GTK window holding the web view of the page.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "command_bridge.hpp"
#include "linux_facilities.hpp"

namespace vostrelane::linux_shell {

// Builds the window labelled `main` from the settings, with the bridge
// installed, `facilities` sending events to its view and the page loading;
// `page_shown` runs on the main thread once the page has first loaded.
// Throws std::runtime_error when it cannot.
GtkWindow* build_main_window(CommandBridge& bridge, LinuxFacilities& facilities, std::function<void()> page_shown);

// The window by its label, or nothing.
GtkWindow* window_labelled(const std::string& label);

// Brings a window back for a second start: each step is tried on its own.
void bring_back(GtkWindow* window);

}  // namespace vostrelane::linux_shell
