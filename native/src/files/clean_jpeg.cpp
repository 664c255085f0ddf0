// JPEG: drop the APP1 (EXIF, XMP), APP13 (IPTC) and comment segments, keep
// every other segment and the scans, and cut the file after the end-of-image
// marker of the primary picture: whatever is appended after it (motion-photo
// videos, secondary pictures with their own EXIF) is not part of the picture.
#include <cstdint>

#include "common/error.hpp"
#include "files/byte_order.hpp"
#include "files/clean.hpp"

namespace vn::files {
namespace {

constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kEndOfImage = 0xD9;

bool is_metadata_marker(uint8_t marker) noexcept { return marker == 0xE1 || marker == 0xED || marker == 0xFE; }

// The offset just past a scan's entropy-coded data: the next marker that is
// neither byte stuffing (FF 00), a restart (FF D0-D7) nor fill (FF FF), or
// the end of the data.
std::size_t end_of_entropy_data(std::string_view d, std::size_t pos) noexcept {
  while (pos < d.size()) {
    if (byte_at(d, pos) != 0xFF) {
      ++pos;
      continue;
    }
    if (pos + 1 >= d.size()) return d.size();
    const uint8_t next = byte_at(d, pos + 1);
    if (next == 0xFF) {
      ++pos;
    } else if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
      pos += 2;
    } else {
      return pos;
    }
  }
  return d.size();
}

// After the first scan: further tables and scans (progressive pictures) up
// to the end-of-image marker. The scans were always passed through whole, so
// anything this walk cannot follow (a truncated picture) is kept to the end
// as it is; only what follows a real end marker is cut.
void copy_scans(std::string_view d, std::size_t pos, std::string& out) {
  while (true) {
    const std::size_t data_end = end_of_entropy_data(d, pos);
    out.append(d.substr(pos, data_end - pos));
    pos = data_end;
    if (d.size() - pos < 2) break;
    const uint8_t marker = byte_at(d, pos + 1);
    if (marker == kEndOfImage) {
      out.append(d.substr(pos, 2));
      return;
    }
    if (d.size() - pos < 4) break;
    const uint64_t length = be16(d, pos + 2);
    if (length < 2 || length + 2 > d.size() - pos) break;
    if (!is_metadata_marker(marker)) out.append(d.substr(pos, length + 2));
    pos += length + 2;
  }
  out.append(d.substr(pos));
}

}  // namespace

std::string clean_jpeg(std::string_view data) {
  std::string out;
  out.reserve(data.size());
  out.append(data.substr(0, 2));
  std::size_t pos = 2;
  while (true) {
    if (data.size() - pos < 4) throw ValueError("a JPEG without image data");
    if (byte_at(data, pos) != 0xFF) throw ValueError("a damaged JPEG");
    const uint8_t marker = byte_at(data, pos + 1);
    if (marker == kStartOfScan) {
      const uint64_t length = be16(data, pos + 2);
      if (length < 2 || length + 2 > data.size() - pos) {
        out.append(data.substr(pos));  // a truncated scan header: kept as it came
        return out;
      }
      out.append(data.substr(pos, length + 2));
      copy_scans(data, pos + 2 + length, out);
      return out;
    }
    const uint64_t length = be16(data, pos + 2);
    if (length < 2 || length + 2 > data.size() - pos) throw ValueError("a damaged JPEG");
    if (!is_metadata_marker(marker)) out.append(data.substr(pos, length + 2));
    pos += length + 2;
  }
}

}  // namespace vn::files
