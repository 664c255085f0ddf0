// Settings fixed when the console is built: names, window geometry, origin and content policy.
#pragma once

#include <string_view>

namespace vostrelane {

inline constexpr std::string_view kProductName = "Vostrelane";
inline constexpr std::string_view kVersion = "0.1.2";
inline constexpr std::string_view kPackageDescription = "Vostrelane: the workstation as a desktop app";
// Keys the single-instance lock and names the per-user data folder.
inline constexpr std::string_view kAppIdentifier = "net.vostrelane.console";

inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kWindowTitle = "Vostrelane";
inline constexpr std::string_view kStartPage = "index.html";

struct LogicalSize {
    int width;
    int height;
};
inline constexpr LogicalSize kInitialSize{1480, 920};
inline constexpr LogicalSize kMinimumSize{1100, 700};

// The page is served under vostrelane://app; only that origin reaches the bridge.
inline constexpr std::string_view kAppScheme = "vostrelane";
inline constexpr std::string_view kAppHost = "app";
inline constexpr std::string_view kAssetOrigin = "vostrelane://app";
#ifdef VOSTRELANE_DEVELOPMENT_PAGE
// Development builds only: the page comes from the development server on this
// computer, which is then the app origin.
inline constexpr std::string_view kAppOrigin = "http://localhost:5173";
inline constexpr std::string_view kStartUri = "http://localhost:5173/index.html";
#else
inline constexpr std::string_view kAppOrigin = "vostrelane://app";
inline constexpr std::string_view kStartUri = "vostrelane://app/index.html";
#endif

// The plain-http origin of the command bridge on Windows; the policy names it
// on every OS so that the page sees one text everywhere.
inline constexpr std::string_view kBridgeOrigin = "http://ipc.localhost";

inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; connect-src 'self' ipc: http://ipc.localhost http: https:; "
    "img-src 'self' data: blob:; style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
    "script-src 'self'; worker-src 'self' blob:";

inline constexpr std::string_view kFatalStartPrefix = "the Vostrelane console failed to start";

}  // namespace vostrelane
