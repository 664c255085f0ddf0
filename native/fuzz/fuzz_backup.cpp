// Fuzz target: the backup decryptor on any bytes, fed in pieces whose sizes
// the input chooses. Beyond memory safety it checks that nothing opens under
// a key nobody encrypted with (no plaintext, no finished stream), and that
// refusals are ValueErrors.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "backup/stream.hpp"
#include "common/error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::size_t piece = 1 + data[0] * 61;  // 1 to 15556 bytes a call
  const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  vn::backup::Decryptor d(std::string(32, 'q'));  // the seeds were made under another key
  try {
    for (std::size_t at = 0; at < in.size(); at += piece) {
      const std::string_view part = in.substr(at, piece);
      std::string out(d.update_size(part), '\0');
      std::size_t written = 0;
      d.update(part, reinterpret_cast<unsigned char*>(out.data()), written);
      if (written != out.size() || written != 0) __builtin_trap();  // no forged chunk opens
    }
    d.finish();
    __builtin_trap();  // a stream without a valid last chunk cannot finish
  } catch (const vn::ValueError&) {
  }
  return 0;
}
