// PNG: drop the text, EXIF and time chunks; stop after IEND.
#include <cstdint>

#include "common/error.hpp"
#include "files/byte_order.hpp"
#include "files/clean.hpp"

namespace vn::files {
namespace {

bool is_metadata_chunk(std::string_view type) noexcept {
  return type == "eXIf" || type == "tEXt" || type == "iTXt" || type == "zTXt" || type == "tIME";
}

}  // namespace

Assembly clean_png(std::string_view data) {
  Assembly out(data);
  out.take(0, 8);
  std::size_t pos = 8;
  while (true) {
    // Twelve bytes are needed for the length, type and CRC of even an empty chunk.
    if (data.size() - pos < 12) throw ValueError("a PNG without its end");
    const uint64_t length = be32(data, pos);
    const std::string_view type = data.substr(pos + 4, 4);
    // Held in 64 bits so a length near 2^32 cannot wrap past the bounds test; IEND, with length 0,
    // is 12 bytes.
    const uint64_t whole = 12 + length;
    if (whole > data.size() - pos) throw ValueError("a damaged PNG");
    if (!is_metadata_chunk(type)) out.take(pos, whole);
    pos += whole;
    // IEND itself is kept; any bytes after it are dropped.
    if (type == "IEND") return out;
  }
}

}  // namespace vn::files
