// IP addresses as the URL parser and the egress policy read and write
// them: strict whole-text parsing and canonical (RFC 5952) text.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vn::url {

struct Ip {
  bool v6 = false;
  uint32_t v4 = 0;                   // when !v6
  std::array<uint16_t, 8> pieces{};  // when v6
  bool operator==(const Ip&) const = default;

  static Ip from_v4(uint32_t a) { return Ip{false, a, {}}; }
  // The address as 4 or 16 bytes, network order.
  std::size_t byte_count() const noexcept { return v6 ? 16 : 4; }
  uint8_t byte(std::size_t i) const noexcept;
};

// Dotted decimal with exactly four parts 0..255, no leading zeros.
std::optional<uint32_t> parse_v4_strict(std::string_view text);
// The URL Standard's IPv6 syntax (hex pieces, "::", a trailing dotted
// IPv4 part), without brackets or zones.
std::optional<std::array<uint16_t, 8>> parse_v6(std::u32string_view text);
// A whole IPv4 or IPv6 address, nothing trimmed.
std::optional<Ip> parse_ip(std::string_view text);

std::string v4_text(uint32_t a);
// Lower-case hex, the first longest run of two or more zero pieces as
// "::"; an IPv4-mapped address ends in its dotted IPv4 address.
std::string v6_text(const std::array<uint16_t, 8>& pieces);
// The same, but without the mixed form: as the URL Standard serialises.
std::string v6_text_plain(const std::array<uint16_t, 8>& pieces);
std::string canonical_text(const Ip& ip);

// The IPv4 address inside an IPv4-mapped address (::ffff:a.b.c.d).
std::optional<uint32_t> mapped_v4(const std::array<uint16_t, 8>& pieces);

}  // namespace vn::url
