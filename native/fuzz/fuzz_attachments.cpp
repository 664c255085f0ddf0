// Fuzz target: opening sealed attachments. Outside bytes never open; what we
// seal opens to the same data, and a one-byte change is refused.
#include "attachments/seal.hpp"
#include "common/error.hpp"
#include "fuzz_input.hpp"

namespace {

bool opens(std::string_view sealed, std::string_view secret, std::string* data = nullptr) {
  try {
    const std::string out = vn::attachments::open(sealed, secret);
    if (data) *data = out;
    return true;
  } catch (const vn::ValueError&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = fuzz::view(data, size);
  const std::string_view secret = "the vault secret of this run";
  fuzz::check(!opens(in, secret));

  const std::string sealed = vn::attachments::seal(in, secret);
  std::string back;
  fuzz::check(opens(sealed, secret, &back) && back == in);
  fuzz::check(!opens(sealed, "another secret"));
  std::string changed = sealed;
  changed[(size * 7919) % changed.size()] ^= 1 + (size ? data[0] : 0) % 255;
  fuzz::check(!opens(changed, secret));
  fuzz::check(!opens(std::string_view(sealed).substr(0, sealed.size() - 1), secret));
  return 0;
}
