// The page's side of the command bridge: a user script that defines
// window.__VOSTRELANE_IPC__ and a script message handler that answers it.
#pragma once

#include <webkit2/webkit2.h>

#include "command_bridge.hpp"

namespace vostrelane::linux_shell {

// Installs the bridge into the view's content manager. `bridge` outlives the view.
void install_bridge(WebKitWebView* view, WebKitUserContentManager* content, CommandBridge& bridge);

}  // namespace vostrelane::linux_shell
