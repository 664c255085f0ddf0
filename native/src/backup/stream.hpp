// The backup stream ("VOSBK001"): a 31-byte header (magic, salt, nonce
// prefix), then AES-256-GCM chunks of 65536 plaintext bytes, each with its
// 4-byte length; the last chunk is marked in its nonce, so a stream cut at
// a chunk boundary does not pass as complete.
//
// Both classes say beforehand how many bytes a call will write, so the
// caller can hand them the final buffer and nothing is copied twice. After
// a refusal an object refuses every later call with the same message.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/secret.hpp"
#include "crypto/bulk_gcm.hpp"

namespace vn::backup {

inline constexpr std::size_t kHeader = 31;
inline constexpr std::size_t kChunk = 65536;
inline constexpr std::size_t kLength = 4;
inline constexpr std::size_t kMaxSealed = kChunk + crypto::kGcmTag;  // the largest L
// The chunk that would use this counter value is refused.
inline constexpr uint32_t kCounterLimit = 0xFFFFFFFF;

class Encryptor {
 public:
  explicit Encryptor(std::string_view key);
  // Bytes that update() of `n` bytes, or finish(), will write.
  std::size_t update_size(std::size_t n) const;
  std::size_t finish_size() const;
  // With `may_keep`, the encryptor may hold on to the tail of `data` instead
  // of copying it; it says so by returning true, and the caller then keeps
  // those bytes unchanged and alive until its next call (the holding is
  // over when a call returns false, or after finish).
  bool update(std::string_view data, unsigned char* out, bool may_keep = false);
  void finish(unsigned char* out);

 private:
  friend struct StreamTestAccess;
  void usable() const;
  void emit_chunk(std::string_view first, std::string_view second, bool last, unsigned char*& out);
  [[noreturn]] void refuse(const char* message);

  std::string header_;
  std::unique_ptr<crypto::BulkGcm> gcm_;
  Secret buffer_;  // plaintext waiting for a full chunk
  std::size_t buffered_ = 0;  // how much is waiting, in buffer_ or in kept_
  std::string_view kept_;     // or: the waiting plaintext, in the caller's bytes
  uint32_t counter_ = 0;
  bool header_sent_ = false;
  bool finished_ = false;
  const char* refusal_ = nullptr;
};

class Decryptor {
 public:
  explicit Decryptor(std::string_view key);
  // The plaintext bytes that update(data) writes when it succeeds.
  std::size_t update_size(std::string_view data) const;
  // Writes the plaintext authenticated by this call; returns its length in
  // `written`. With `may_keep`, the decryptor may hold on to the incomplete
  // tail of `data` instead of copying it, as Encryptor::update does.
  bool update(std::string_view data, unsigned char* out, std::size_t& written, bool may_keep = false);
  // Throws unless the stream ended with its last chunk and nothing after.
  void finish();

 private:
  friend struct StreamTestAccess;
  [[noreturn]] void refuse(const char* message);

  Secret key_;
  std::string header_;
  std::unique_ptr<crypto::BulkGcm> gcm_;
  std::string_view waiting() const { return kept_.empty() ? std::string_view(pending_) : kept_; }

  std::string pending_;    // an incomplete chunk, at most 4 + 65552 bytes
  std::string_view kept_;  // or: that chunk, in the caller's bytes
  uint32_t counter_ = 0;
  bool received_ = false;
  bool ended_ = false;
  const char* refusal_ = nullptr;
};

}  // namespace vn::backup
