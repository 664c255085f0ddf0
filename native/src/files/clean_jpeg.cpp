// JPEG: drop the APP1 (EXIF, XMP), APP13 (IPTC) and comment segments, keep
// every other segment and the scans, and cut the file after the end-of-image
// marker of the primary picture: whatever is appended after it (motion-photo
// videos, secondary pictures with their own EXIF) is not part of the picture.
#include <cstdint>
#include <cstring>

#include "common/error.hpp"
#include "files/byte_order.hpp"
#include "files/clean.hpp"

namespace vn::files {
namespace {

constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kEndOfImage = 0xD9;

bool is_metadata_marker(uint8_t marker) noexcept { return marker == 0xE1 || marker == 0xED || marker == 0xFE; }

// The offset just past a scan's entropy-coded data: the first byte of the
// next marker, counting the fill bytes (FF FF ...) before it as part of the
// marker, or the end of the data. Byte stuffing (FF 00) and restarts
// (FF D0-D7) belong to the data.
std::size_t end_of_entropy_data(std::string_view d, std::size_t pos) noexcept {
  while (pos < d.size()) {
    const void* ff = std::memchr(d.data() + pos, 0xFF, d.size() - pos);
    if (!ff) return d.size();
    pos = static_cast<std::size_t>(static_cast<const char*>(ff) - d.data());
    std::size_t last_fill = pos;
    while (last_fill + 1 < d.size() && byte_at(d, last_fill + 1) == 0xFF) ++last_fill;
    if (last_fill + 1 >= d.size()) return d.size();
    const uint8_t next = byte_at(d, last_fill + 1);
    if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
      pos = last_fill + 2;
    } else {
      return pos;
    }
  }
  return d.size();
}

// After the first scan: further tables and scans (progressive pictures) up
// to the end-of-image marker. The scans were always passed through whole, so
// anything this walk cannot follow (a truncated picture) is kept to the end
// as it is; only what follows a real end marker is cut. A dropped segment
// takes its fill bytes with it, so no stray FF is left to pair with what
// follows.
void copy_scans(std::string_view d, std::size_t pos, Assembly& out) {
  while (true) {
    const std::size_t data_end = end_of_entropy_data(d, pos);
    out.take(pos, data_end - pos);
    pos = data_end;
    if (d.size() - pos < 2) break;
    std::size_t at = pos;  // the marker's own FF, after any fill
    while (at + 1 < d.size() && byte_at(d, at + 1) == 0xFF) ++at;
    if (d.size() - at < 2) break;
    const uint8_t marker = byte_at(d, at + 1);
    if (marker == kEndOfImage) {
      out.take(pos, at + 2 - pos);
      return;
    }
    if (d.size() - at < 4) break;
    const uint64_t length = be16(d, at + 2);
    if (length < 2 || length + 2 > d.size() - at) break;
    if (!is_metadata_marker(marker)) out.take(pos, at + 2 + length - pos);
    pos = at + 2 + length;
  }
  out.take(pos, d.size() - pos);
}

}  // namespace

Assembly clean_jpeg(std::string_view data) {
  Assembly out(data);
  out.take(0, 2);
  std::size_t pos = 2;
  while (true) {
    if (data.size() - pos < 4) throw ValueError("a JPEG without image data");
    if (byte_at(data, pos) != 0xFF) throw ValueError("a damaged JPEG");
    const uint8_t marker = byte_at(data, pos + 1);
    if (marker == kStartOfScan) {
      const uint64_t length = be16(data, pos + 2);
      if (length < 2 || length + 2 > data.size() - pos) {
        out.take(pos, data.size() - pos);  // a truncated scan header: kept as it came
        return out;
      }
      out.take(pos, length + 2);
      copy_scans(data, pos + 2 + length, out);
      return out;
    }
    const uint64_t length = be16(data, pos + 2);
    if (length < 2 || length + 2 > data.size() - pos) throw ValueError("a damaged JPEG");
    if (!is_metadata_marker(marker)) out.take(pos, length + 2);
    pos += length + 2;
  }
}

}  // namespace vn::files
