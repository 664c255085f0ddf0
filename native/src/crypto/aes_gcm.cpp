// AES-256-GCM through OpenSSL's EVP interface. EVP takes int lengths, so
// long inputs are fed in pieces of at most 1 GiB.
#include "crypto/aes_gcm.hpp"

#include <new>

#include "common/error.hpp"

namespace vn::crypto {
namespace {

// 2^30 fits in an int, so every piece length converts for EVP without overflow.
constexpr std::size_t kMaxPiece = std::size_t{1} << 30;

const unsigned char* u8(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The key is installed with no nonce yet; seal and open supply one per message and reuse this key
// schedule.
EVP_CIPHER_CTX* keyed(const Secret& key, bool encrypt) {
  if (key.size() != 32) throw InternalFault("AES-256 needs a 32-byte key");
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (!ctx) throw std::bad_alloc();
  // OpenSSL's default GCM nonce length is 12 bytes, which matches kGcmNonce.
  if (EVP_CipherInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1) {
    EVP_CIPHER_CTX_free(ctx);
    throw InternalFault("AES-256-GCM set-up failed");
  }
  return ctx;
}

// Runs `update` over `data` in pieces EVP can take.
template <class Update>
bool each_piece(std::string_view data, unsigned char*& out, Update&& update) {
  while (!data.empty()) {
    const std::size_t n = data.size() < kMaxPiece ? data.size() : kMaxPiece;
    int written = 0;
    // out advances by what EVP reports written, so successive pieces land back to back in the
    // output.
    if (!update(out, &written, u8(data), static_cast<int>(n))) return false;
    out += written;
    data.remove_prefix(n);
  }
  return true;
}

// Additional data goes in with no output buffer (EVP reports its length as written).
bool add_aad(EVP_CIPHER_CTX* ctx, std::string_view aad, bool encrypt) {
  while (!aad.empty()) {
    const std::size_t n = aad.size() < kMaxPiece ? aad.size() : kMaxPiece;
    int written = 0;
    // Additional data has to go in before any plaintext or ciphertext of the same message, which
    // is why seal and open call this first.
    const int ok = encrypt ? EVP_EncryptUpdate(ctx, nullptr, &written, u8(aad), static_cast<int>(n))
                           : EVP_DecryptUpdate(ctx, nullptr, &written, u8(aad), static_cast<int>(n));
    if (ok != 1) return false;
    aad.remove_prefix(n);
  }
  return true;
}

}  // namespace

AesGcm::AesGcm(const Secret& key) : encrypt_(keyed(key, true)), decrypt_(nullptr) {
  try {
    // A constructor that throws runs no destructor, so the encrypt context built in the
    // initializer list is freed here by hand.
    decrypt_ = keyed(key, false);
  } catch (...) {
    EVP_CIPHER_CTX_free(encrypt_);
    throw;
  }
}

AesGcm::~AesGcm() {
  // EVP_CIPHER_CTX_free clears the key schedule before releasing it.
  EVP_CIPHER_CTX_free(encrypt_);
  EVP_CIPHER_CTX_free(decrypt_);
}

bool AesGcm::seal(const unsigned char* nonce, std::string_view aad, std::initializer_list<std::string_view> pieces,
                  unsigned char* out, unsigned char* tag) {
  EVP_CIPHER_CTX* ctx = encrypt_;
  // Passing only a nonce restarts the context for a new message and keeps the key set in keyed.
  if (EVP_EncryptInit_ex(ctx, nullptr, nullptr, nullptr, nonce) != 1) return false;
  if (!add_aad(ctx, aad, true)) return false;
  for (std::string_view piece : pieces) {
    if (!each_piece(piece, out, [&](unsigned char* o, int* written, const unsigned char* in, int n) {
          return EVP_EncryptUpdate(ctx, o, written, in, n) == 1;
        }))
      return false;
  }
  int written = 0;
  // For GCM the final step writes nothing more, and the tag can be read only after it.
  return EVP_EncryptFinal_ex(ctx, out, &written) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTag), tag) == 1;
}

bool AesGcm::open(const unsigned char* nonce, std::string_view aad, std::initializer_list<std::string_view> pieces,
                  unsigned char* out, const unsigned char* tag) {
  EVP_CIPHER_CTX* ctx = decrypt_;
  unsigned char* const start = out;
  // ok chains every step, so after the first failure the rest are skipped while the wipe below
  // still runs.
  bool ok = EVP_DecryptInit_ex(ctx, nullptr, nullptr, nullptr, nonce) == 1 && add_aad(ctx, aad, false);
  for (std::string_view piece : pieces) {
    ok = ok && each_piece(piece, out, [&](unsigned char* o, int* written, const unsigned char* in, int n) {
           return EVP_DecryptUpdate(ctx, o, written, in, n) == 1;
         });
  }
  int written = 0;
  // The expected tag is set before the final step, which is where EVP compares it and fails on a
  // mismatch. ctrl takes a non-const pointer, hence the cast.
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTag), const_cast<unsigned char*>(tag)) == 1 &&
       EVP_DecryptFinal_ex(ctx, out, &written) == 1;
  if (!ok) {
    // Nothing unauthenticated may be used: clear what was written.
    std::size_t total = 0;
    // The wipe covers as many bytes as the pieces hold, which is the whole output, not only what
    // was decrypted before the failure.
    for (std::string_view piece : pieces) total += piece.size();
    wipe(start, total);
  }
  return ok;
}

}  // namespace vn::crypto
