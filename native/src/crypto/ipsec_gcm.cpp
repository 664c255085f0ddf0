// ipsec-mb's direct GCM interface, driven through the one manager of the
// process (a table of the code chosen for this CPU; it holds no secret).
// Contexts live on the stack for one message and are wiped after it.
#include "crypto/ipsec_gcm.hpp"

#include <intel-ipsec-mb.h>

#include "common/error.hpp"
#include "crypto/aes_gcm.hpp"

namespace vn::crypto {
namespace {

constexpr uint64_t kNeeded = IMB_CPUFLAGS_AVX512 | IMB_FEATURE_VAES | IMB_FEATURE_VPCLMULQDQ;
// GCM's limit on one message's plaintext (2^39 - 256 bits), as OpenSSL keeps it.
constexpr uint64_t kMaxMessage = (uint64_t{1} << 36) - 32;

IMB_MGR* make_manager() noexcept {
  IMB_MGR* m = alloc_mb_mgr(0);
  if (!m) return nullptr;
  IMB_ARCH arch = IMB_ARCH_NONE;
  init_mb_mgr_auto(m, &arch);
  const bool tested = !(m->features & IMB_FEATURE_SELF_TEST) || (m->features & IMB_FEATURE_SELF_TEST_PASS);
  if (imb_get_errno(m) != 0 || arch != IMB_ARCH_AVX512 || (m->features & kNeeded) != kNeeded || !tested) {
    free_mb_mgr(m);
    return nullptr;
  }
  return m;
}

IMB_MGR* manager() noexcept {
  static IMB_MGR* const m = make_manager();  // kept for the life of the process
  return m;
}

const uint8_t* u8(std::string_view s) {
  static const uint8_t none = 0;  // the library wants a pointer even for no bytes
  return s.empty() ? &none : reinterpret_cast<const uint8_t*>(s.data());
}

uint64_t total(std::initializer_list<std::string_view> pieces) {
  uint64_t n = 0;
  for (std::string_view piece : pieces) n += piece.size();
  return n;
}

}  // namespace

struct alignas(64) IpsecGcm::Keys {
  gcm_key_data data;
};

bool IpsecGcm::available() noexcept { return manager() != nullptr; }

IpsecGcm::IpsecGcm(const Secret& key) : keys_(std::make_unique<Keys>()) {
  if (key.size() != 32) throw InternalFault("AES-256 needs a 32-byte key");
  if (!available()) throw InternalFault("ipsec-mb's AES-GCM is not available on this CPU");
  IMB_AES256_GCM_PRE(manager(), key.data(), &keys_->data);
}

IpsecGcm::~IpsecGcm() { wipe(keys_.get(), sizeof(Keys)); }

bool IpsecGcm::seal(const unsigned char* nonce, std::string_view aad, std::initializer_list<std::string_view> pieces,
                    unsigned char* out, unsigned char* tag) {
  if (total(pieces) > kMaxMessage) return false;
  IMB_MGR* m = manager();
  gcm_context_data ctx;
  IMB_AES256_GCM_INIT(m, &keys_->data, &ctx, nonce, u8(aad), aad.size());
  for (std::string_view piece : pieces) {
    if (piece.empty()) continue;
    IMB_AES256_GCM_ENC_UPDATE(m, &keys_->data, &ctx, out, u8(piece), piece.size());
    out += piece.size();
  }
  IMB_AES256_GCM_ENC_FINALIZE(m, &keys_->data, &ctx, tag, kGcmTag);
  wipe(&ctx, sizeof ctx);
  return true;
}

bool IpsecGcm::open(const unsigned char* nonce, std::string_view aad, std::initializer_list<std::string_view> pieces,
                    unsigned char* out, const unsigned char* tag) {
  const uint64_t n = total(pieces);
  if (n > kMaxMessage) return false;
  IMB_MGR* m = manager();
  unsigned char* const start = out;
  gcm_context_data ctx;
  IMB_AES256_GCM_INIT(m, &keys_->data, &ctx, nonce, u8(aad), aad.size());
  for (std::string_view piece : pieces) {
    if (piece.empty()) continue;
    IMB_AES256_GCM_DEC_UPDATE(m, &keys_->data, &ctx, out, u8(piece), piece.size());
    out += piece.size();
  }
  unsigned char computed[kGcmTag];
  IMB_AES256_GCM_DEC_FINALIZE(m, &keys_->data, &ctx, computed, kGcmTag);
  const bool ok = equal_ct({reinterpret_cast<const char*>(computed), kGcmTag},
                           {reinterpret_cast<const char*>(tag), kGcmTag});
  wipe(&ctx, sizeof ctx);
  wipe(computed, sizeof computed);
  if (!ok) wipe(start, n);  // nothing unauthenticated may be used
  return ok;
}

}  // namespace vn::crypto
