// HMAC written over OpenSSL's digests, fetched once per process: H((K ^
// opad) || H((K ^ ipad) || message)), with K hashed first when longer than
// a block. OpenSSL's MAC interface costs more per re-key than the hashing.
#include "crypto/hmac.hpp"

#include <new>

#include "common/error.hpp"

namespace vn::crypto {
namespace {

constexpr std::size_t kBlock = 64;  // SHA-1 and SHA-256 alike

const EVP_MD* fetched(Digest digest) {
  static EVP_MD* const sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);  // kept for the process
  static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  EVP_MD* md = digest == Digest::sha1 ? sha1 : sha256;
  if (!md) throw InternalFault("OpenSSL offers no SHA-1 or SHA-256");
  return md;
}

const unsigned char* u8(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

void check(int ok) {
  if (ok != 1) throw InternalFault("HMAC failed");
}

}  // namespace

Hmac::Hmac(Digest digest) : ctx_(EVP_MD_CTX_new()), md_(fetched(digest)) {
  if (!ctx_) throw std::bad_alloc();
}

Hmac::~Hmac() { EVP_MD_CTX_free(ctx_); }  // clears the hash state

Secret Hmac::tag(std::string_view key, std::initializer_list<std::string_view> parts) {
  const auto size = static_cast<std::size_t>(EVP_MD_get_size(md_));
  Secret out(size);
  unsigned written = 0;
  struct Pad {  // the key, zero-padded to a block; wiped however tag() ends
    unsigned char bytes[kBlock] = {};
    ~Pad() { wipe(bytes, sizeof bytes); }
  } pad;
  if (key.size() > kBlock) {
    check(EVP_DigestInit_ex2(ctx_, md_, nullptr));
    check(EVP_DigestUpdate(ctx_, u8(key), key.size()));
    check(EVP_DigestFinal_ex(ctx_, pad.bytes, &written));
  } else {
    for (std::size_t i = 0; i < key.size(); ++i) pad.bytes[i] = static_cast<unsigned char>(key[i]);
  }
  for (unsigned char& b : pad.bytes) b ^= 0x36;
  check(EVP_DigestInit_ex2(ctx_, md_, nullptr));
  check(EVP_DigestUpdate(ctx_, pad.bytes, kBlock));
  for (std::string_view part : parts)
    if (!part.empty()) check(EVP_DigestUpdate(ctx_, u8(part), part.size()));
  check(EVP_DigestFinal_ex(ctx_, out.data(), &written));
  for (unsigned char& b : pad.bytes) b ^= 0x36 ^ 0x5c;
  check(EVP_DigestInit_ex2(ctx_, md_, nullptr));
  check(EVP_DigestUpdate(ctx_, pad.bytes, kBlock));
  check(EVP_DigestUpdate(ctx_, out.data(), size));
  check(EVP_DigestFinal_ex(ctx_, out.data(), &written));
  if (written != size) throw InternalFault("HMAC failed");
  return out;
}

Secret hmac(Digest digest, std::string_view key, std::string_view data) { return Hmac(digest).tag(key, {data}); }

}  // namespace vn::crypto
