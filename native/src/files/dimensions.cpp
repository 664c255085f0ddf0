// Header reading per picture format; every read is bounds-checked first.
#include "files/dimensions.hpp"

#include "common/error.hpp"
#include "files/byte_order.hpp"
#include "files/sniff.hpp"

namespace vn::files {
namespace {

std::optional<Size> png(std::string_view d) {
  if (d.size() < 24) return std::nullopt;
  // Width and height come from the IHDR chunk that follows the 8-byte signature and its own 8-byte
  // chunk header.
  return Size{be32(d, 16), be32(d, 20)};
}

bool is_start_of_frame(uint8_t m) noexcept {
  // Frame markers C0 to CF apart from C4, C8 and CC, which in JPEG are not frame headers.
  return (m >= 0xC0 && m <= 0xC3) || (m >= 0xC5 && m <= 0xC7) || (m >= 0xC9 && m <= 0xCB) ||
         (m >= 0xCD && m <= 0xCF);
}

std::optional<Size> jpeg(std::string_view d) {
  std::size_t pos = 2;
  // Ten bytes cover a frame header up to its width, so both reads stay in bounds; other segments
  // are skipped by their length field.
  while (d.size() >= pos + 10) {
    if (byte_at(d, pos) != 0xFF) return std::nullopt;
    const uint8_t marker = byte_at(d, pos + 1);
    // In a frame header the precision byte comes first, then the height, then the width.
    if (is_start_of_frame(marker)) return Size{be16(d, pos + 7), be16(d, pos + 5)};
    pos += be16(d, pos + 2) + 2;
  }
  return std::nullopt;
}

std::optional<Size> gif(std::string_view d) {
  if (d.size() < 10) return std::nullopt;
  return Size{le16(d, 6), le16(d, 8)};
}

std::optional<Size> webp(std::string_view d) {
  // Only the first chunk, at offset 12, is read, and byte 15 tells which VP8 variant it is.
  if (d.size() < 16 || !starts_with_at(d, 12, "VP8")) return std::nullopt;
  switch (d[15]) {
    case ' ':
      if (d.size() < 30) return std::nullopt;
      return Size{le16(d, 26) & 0x3FFF, le16(d, 28) & 0x3FFF};
    case 'L': {
      if (d.size() < 25) return std::nullopt;
      const uint32_t bits = le32(d, 21);
      // Lossless stores width and height minus one in 14 bits each: low bits 0x013F give 319 + 1 =
      // 320.
      return Size{(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
    }
    case 'X':
      if (d.size() < 30) return std::nullopt;
      return Size{le24(d, 24) + 1, le24(d, 27) + 1};
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<Size> dimensions(std::string_view data) {
  const auto kind = sniff(data);
  if (!kind) throw ValueError("not a kind of file that is accepted");
  switch (kind->format) {
    case Format::png:
      return png(data);
    case Format::jpeg:
      return jpeg(data);
    case Format::gif:
      return gif(data);
    case Format::webp:
      return webp(data);
    case Format::pdf:
    case Format::text:
      break;
  }
  return std::nullopt;
}

}  // namespace vn::files
