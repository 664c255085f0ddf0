// WebP: drop the EXIF and XMP chunks, clear their flags in VP8X and write
// the RIFF header anew with the corrected size.
#include <cstdint>

#include "common/error.hpp"
#include "files/byte_order.hpp"
#include "files/clean.hpp"

namespace vn::files {
namespace {

std::string le32_bytes(uint32_t v) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

}  // namespace

Assembly clean_webp(std::string_view data) {
  Assembly out(data);
  out.add(std::string_view("RIFF\0\0\0\0WEBP", 12));  // size filled in at the end
  bool dropped = false;
  std::size_t vp8x_flags = 0;  // offset in `out` of the kept VP8X flags byte, 0 if none
  std::size_t pos = 12;
  while (data.size() - pos >= 8) {
    const std::string_view type = data.substr(pos, 4);
    const uint64_t size = le32(data, pos + 4);
    const uint64_t remaining = data.size() - pos - 8;
    if (size > remaining) throw ValueError("a damaged WebP");
    // The pad byte of an odd size may be missing at the very end.
    const uint64_t whole = 8 + size + ((size & 1) && size < remaining ? 1 : 0);
    if (type == "EXIF" || type == "XMP ") {
      dropped = true;
    } else {
      if (type == "VP8X" && size > 0 && vp8x_flags == 0) vp8x_flags = out.size() + 8;
      out.take(pos, whole);
    }
    pos += whole;
  }
  if (dropped && vp8x_flags != 0) {
    out.patch(vp8x_flags, static_cast<char>(static_cast<uint8_t>(out.at(vp8x_flags)) & 0xF3));
  }
  const uint64_t riff_size = out.size() - 8;
  if (riff_size > UINT32_MAX) throw ValueError("a damaged WebP");
  out.overwrite_own(4, le32_bytes(static_cast<uint32_t>(riff_size)));
  return out;
}

}  // namespace vn::files
