// The app scheme's handler: one asset per request, with its headers in the map
// (WebKit takes Content-Type from there once headers are set).
#include "asset_scheme.hpp"

#include <libsoup/soup.h>

#include <string>

#include "asset_server.hpp"
#include "settings.hpp"

namespace vostrelane::linux_shell {

namespace {

void answer(WebKitURISchemeRequest* request, gpointer) {
    const std::string uri = webkit_uri_scheme_request_get_uri(request);
    const char* path = webkit_uri_scheme_request_get_path(request);
    // Only the app host is ours; vostrelane://anything-else is not found.
    const bool app_host = uri.rfind(std::string(kAssetOrigin) + "/", 0) == 0;
    // Another host, or a request with no path, gets whatever `serve_asset` answers for an empty
    // path.
    auto response = app_host && path ? serve_asset(page_assets(), path) : serve_asset(page_assets(), "");

    // The body moves to the heap and is freed by the `GBytes` free function, so it lives as long
    // as WebKit reads the stream.
    auto* body = new std::string(std::move(response.body));
    GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* reply = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(reply, static_cast<guint>(response.status), response.reason.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : response.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
    // The content type is taken from the response's own header map.
    webkit_uri_scheme_response_set_content_type(reply, std::string(response.header("Content-Type")).c_str());
    webkit_uri_scheme_response_set_http_headers(reply, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, reply);
    // Only this function's references are dropped once the response has been handed to the
    // request.
    g_object_unref(reply);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context) {
    const std::string scheme(kAppScheme);
    // `answer` serves every request for this scheme; no user data is passed.
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), answer, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // Marking the scheme secure and CORS-enabled treats pages served from it as a secure origin
    // that can make cross-origin requests.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace vostrelane::linux_shell
