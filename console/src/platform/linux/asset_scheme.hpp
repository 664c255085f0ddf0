// Serves vostrelane://app/… from the embedded asset table inside WebKit.
#pragma once

#include <webkit2/webkit2.h>

namespace vostrelane::linux_shell {

// Registers the app scheme on the context: secure, CORS-enabled, answered from
// the page's asset table.
void register_asset_scheme(WebKitWebContext* context);

}  // namespace vostrelane::linux_shell
