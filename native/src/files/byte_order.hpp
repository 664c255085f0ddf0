// Reading fixed-size numbers out of untrusted bytes. Callers check the
// bounds first; these only assemble the bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vn::files {

// The cast makes a 0xFF byte read as 255 rather than a negative char, so the shifts below never
// pick up sign bits.
inline uint8_t byte_at(std::string_view d, std::size_t i) noexcept { return static_cast<uint8_t>(d[i]); }

// Returned as 32 bits so be32 can shift it by 16; bytes 12 34 give 0x1234 here and 0x3412 from
// le16.
inline uint32_t be16(std::string_view d, std::size_t i) noexcept {
  return (uint32_t{byte_at(d, i)} << 8) | byte_at(d, i + 1);
}
inline uint32_t be32(std::string_view d, std::size_t i) noexcept {
  return (be16(d, i) << 16) | be16(d, i + 2);
}
inline uint32_t le16(std::string_view d, std::size_t i) noexcept {
  return uint32_t{byte_at(d, i)} | (uint32_t{byte_at(d, i + 1)} << 8);
}
inline uint32_t le24(std::string_view d, std::size_t i) noexcept {
  return le16(d, i) | (uint32_t{byte_at(d, i + 2)} << 16);
}
inline uint32_t le32(std::string_view d, std::size_t i) noexcept {
  return le16(d, i) | (le16(d, i + 2) << 16);
}

inline bool starts_with_at(std::string_view d, std::size_t i, std::string_view tag) noexcept {
  // The size test comes first, so substr is never asked for a range past the end.
  return d.size() >= i + tag.size() && d.substr(i, tag.size()) == tag;
}

}  // namespace vn::files
