// Fuzz target: key texts, sealed envelopes and DSSE signatures. Outside
// bytes never open under our key nor verify under our public key; what we
// seal opens to its plaintext, what we sign verifies, and a one-byte change
// to either is refused.
#include "common/error.hpp"
#include "envelope/envelope.hpp"
#include "common/base64.hpp"
#include "envelope/key_text.hpp"
#include "fuzz_input.hpp"

namespace {

// One fixed key pair for the whole run.
const std::pair<vn::Secret, std::string>& keys() {
  static const auto pair = vn::envelope::keypair();
  return pair;
}

template <class Call>
bool refused(Call&& call) {
  try {
    call();
  } catch (const vn::ValueError&) {
    return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = fuzz::view(data, size);
  const std::string_view priv = keys().first.view();
  const std::string& pub = keys().second;
  const auto parts = fuzz::split(in);
  const std::string_view a = parts[0], b = parts.size() > 1 ? parts[1] : std::string_view();

  // Outside texts and bytes.
  if (fuzz::text(a)) {
    (void)refused([&] { (void)vn::envelope::read_private(a); });
    (void)refused([&] { (void)vn::envelope::read_public(a); });
    (void)refused([&] { (void)vn::envelope::public_of(a); });
    if (fuzz::text(b)) fuzz::check(refused([&] { (void)vn::envelope::verify(pub, "t", a, b); }));
  }
  fuzz::check(refused([&] { (void)vn::envelope::open(priv, in, "ctx"); }));

  // Ours, then changed by one byte.
  const std::string sealed = vn::envelope::seal(pub, in, "ctx");
  fuzz::check(vn::envelope::open(priv, sealed, "ctx").view() == in);
  std::string changed = sealed;
  changed[size % changed.size()] ^= 1 + data[size ? size - 1 : 0] % 255;
  fuzz::check(refused([&] { (void)vn::envelope::open(priv, changed, "ctx"); }));

  if (!fuzz::text(a) || a.empty()) return 0;  // a payload type is required
  const auto signed_pair = vn::envelope::sign(priv, a, b);
  const std::string& signature = signed_pair.second;
  fuzz::check(vn::envelope::verify(pub, a, signed_pair.first, signature) == b);
  std::string other = b.empty() ? std::string("x") : std::string(b);
  other[0] ^= 1;
  fuzz::check(refused([&] { (void)vn::envelope::verify(pub, a, vn::base64::encode_std(other), signature); }));
  return 0;
}
