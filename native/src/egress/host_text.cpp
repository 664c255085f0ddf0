// Turning a parsed URL's host into the text the egress check compares.
#include "egress/host_text.hpp"

namespace vn::egress {

std::optional<EgressHost> egress_host(const url::Url& u) {
  if (!u.host) return std::nullopt;
  const url::Host& h = *u.host;
  EgressHost out;
  switch (h.kind) {
    case url::Host::Kind::ipv4:
      out.ip = url::Ip::from_v4(h.v4);
      out.text = url::v4_text(h.v4);
      return out;
    case url::Host::Kind::ipv6:
      out.ip = url::Ip{true, 0, h.v6};
      out.text = url::v6_text(h.v6);
      return out;
    case url::Host::Kind::empty:
      return std::nullopt;
    case url::Host::Kind::domain:
    case url::Host::Kind::opaque:
      break;
  }
  std::string text = h.text;
  while (!text.empty() && text.back() == '.') text.pop_back();
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  const auto first = text.find_first_not_of("[]");
  if (first == std::string::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of("[]") - first + 1);
  // Schemes that are not special keep their host opaque, so an IPv4
  // address arrives as text; judge it as the address it is.
  if (h.kind == url::Host::Kind::opaque) {
    if (const auto v4 = url::parse_v4_strict(text)) out.ip = url::Ip::from_v4(*v4);
  }
  out.text = std::move(text);
  return out;
}

}  // namespace vn::egress
