// The WHATWG URL Standard's basic parser for absolute URLs, as far as the
// egress policy reads them: scheme, credentials, host and port. Paths,
// queries and fragments never make a parse fail, so the parser stops
// where they start and keeps the rest as it came.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "url/host.hpp"

namespace vn::url {

struct Url {
  std::string scheme;  // lower case, without ":"
  std::string username, password;  // as given (not percent-encoded)
  std::optional<Host> host;        // none for URLs without an authority
  std::optional<uint16_t> port;    // none for the scheme's default port
  std::string rest;                // what follows the authority, unparsed
};

bool is_special(std::string_view scheme) noexcept;
std::optional<uint16_t> default_port(std::string_view scheme) noexcept;

// Parses `input` (UTF-8) with no base URL; none on failure.
std::optional<Url> parse(std::string_view input);

}  // namespace vn::url
