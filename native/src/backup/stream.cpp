// Encrypting and decrypting the backup stream in pieces of any size. Chunks
// are read straight from the caller's bytes where they lie whole, and from
// the kept tail plus the new bytes where they straddle a call.
#include "backup/stream.hpp"

#include <algorithm>
#include <cstring>

#include "common/error.hpp"
#include "crypto/hkdf.hpp"

namespace vn::backup {
namespace {

constexpr std::string_view kMagic = "VOSBK001";
constexpr std::string_view kInfo = "vostrelane-backup-v1";
// Header layout: 8 magic bytes, 16 salt bytes from offset 8, 7 nonce-prefix bytes from offset 24,
// 31 bytes in all (kHeader).
constexpr std::size_t kSaltAt = 8, kSaltSize = 16, kPrefixAt = 24, kPrefixSize = 7;

constexpr const char* kMinKey = "the backup key must be at least 32 bytes";
constexpr const char* kNotBackup = "this is not an Vostrelane backup";
constexpr const char* kChanged = "the backup was changed, or the key is wrong";
constexpr const char* kCutShort = "the backup is incomplete (cut short)";
constexpr const char* kAfterEnd = "there is data after the end of the backup";
constexpr const char* kFinished = "already finished";

// Derives the stream key with HKDF-SHA256 from the header's salt, the caller's key and kInfo, so a
// header with another salt yields another key; both classes call it with the same 31 header bytes.
std::unique_ptr<crypto::BulkGcm> stream_cipher(std::string_view header, std::string_view key) {
  const Secret stream_key = crypto::hkdf_sha256_key(header.substr(kSaltAt, kSaltSize), key, kInfo);
  return std::make_unique<crypto::BulkGcm>(stream_key);
}

// Builds the 12-byte nonce: the 7 prefix bytes, the counter big-endian in bytes 7 to 10, and the
// last-chunk flag in byte 11; counter 0x01020304 gives bytes 01 02 03 04, and only byte 11 tells
// the final chunk from a middle one with the same counter.
void chunk_nonce(std::string_view header, uint32_t counter, bool last, unsigned char* nonce) {
  std::memcpy(nonce, header.data() + kPrefixAt, kPrefixSize);
  nonce[7] = static_cast<unsigned char>(counter >> 24);
  nonce[8] = static_cast<unsigned char>(counter >> 16);
  nonce[9] = static_cast<unsigned char>(counter >> 8);
  nonce[10] = static_cast<unsigned char>(counter);
  nonce[11] = last ? 1 : 0;
}

// The bytes kept from the last call followed by the new ones, addressed as
// one run.
struct Joined {
  // a is the tail held from earlier calls, b the new bytes.
  std::string_view a, b;
  std::size_t size() const { return a.size() + b.size(); }
  // The run [at, at + n) as up to two views.
  std::pair<std::string_view, std::string_view> span(std::size_t at, std::size_t n) const {
    // With a of 3 bytes and b of 10, span(1, 5) gives a[1, 3) and b[0, 3), while span(4, 2) gives
    // b[1, 3) and an empty second view.
    if (at >= a.size()) return {b.substr(at - a.size(), n), {}};
    const std::size_t in_a = std::min(n, a.size() - at);
    return {a.substr(at, in_a), b.substr(0, n - in_a)};
  }
  void copy(std::size_t at, std::size_t n, unsigned char* out) const {
    const auto [x, y] = span(at, n);
    if (!x.empty()) std::memcpy(out, x.data(), x.size());
    if (!y.empty()) std::memcpy(out + x.size(), y.data(), y.size());
  }
  // The 4-byte length may straddle a and b, so it is copied out before being read big-endian.
  uint32_t length_at(std::size_t at) const {
    unsigned char l[kLength];
    copy(at, kLength, l);
    return uint32_t{l[0]} << 24 | uint32_t{l[1]} << 16 | uint32_t{l[2]} << 8 | l[3];
  }
};

// The smallest L is an empty chunk's tag alone and the largest a full chunk plus its tag; nothing
// outside that range can come from an Encryptor.
bool possible_length(uint32_t l) { return l >= crypto::kGcmTag && l <= kMaxSealed; }

}  // namespace

// ---- Encryptor

Encryptor::Encryptor(std::string_view key) : buffer_(kChunk) {
  if (key.size() < 32) throw ValueError(kMinKey);
  header_.assign(kMagic);
  // The header is the magic followed by 23 random bytes, salt and nonce prefix together.
  header_.append(random_string(kSaltSize + kPrefixSize));  // throws "the system's random source failed"
  gcm_ = stream_cipher(header_, key);
}

// refusal_ is set before throwing, so every later call that goes through usable() throws the same
// message.
void Encryptor::refuse(const char* message) {
  refusal_ = message;
  throw ValueError(message);
}

void Encryptor::usable() const {
  if (refusal_) throw ValueError(refusal_);
  if (finished_) throw ValueError(kFinished);
}

std::size_t Encryptor::update_size(std::size_t n) const {
  usable();
  const std::size_t total = buffered_ + n;
  // One full chunk is always held back, so update emits (total - 1) / kChunk chunks once total
  // exceeds kChunk: with nothing buffered, n = 65536 emits none, n = 65537 emits one and n =
  // 131072 emits one and leaves 65536 waiting; every chunk update emits is full, so the size is
  // exact.
  const std::size_t chunks = total > kChunk ? (total - 1) / kChunk : 0;
  return (header_sent_ ? 0 : kHeader) + chunks * (kLength + kMaxSealed);
}

std::size_t Encryptor::finish_size() const {
  usable();
  // The final chunk is always written, even when empty: finishing an empty backup writes 31 + 4 +
  // 0 bytes plus the tag.
  return (header_sent_ ? 0 : kHeader) + kLength + buffered_ + crypto::kGcmTag;
}

void Encryptor::emit_chunk(std::string_view first, std::string_view second, bool last, unsigned char*& out) {
  // Checked before anything is written, so counter_ never passes kCounterLimit and cannot wrap
  // back to 0.
  if (counter_ == kCounterLimit) refuse(kChanged);
  const std::size_t n = first.size() + second.size();
  // L counts the plaintext plus the tag and is written big-endian ahead of the sealed bytes; the
  // same header goes to seal with every chunk, and Decryptor::update passes it to open.
  const uint32_t l = static_cast<uint32_t>(n + crypto::kGcmTag);
  out[0] = static_cast<unsigned char>(l >> 24);
  out[1] = static_cast<unsigned char>(l >> 16);
  out[2] = static_cast<unsigned char>(l >> 8);
  out[3] = static_cast<unsigned char>(l);
  unsigned char nonce[crypto::kGcmNonce];
  chunk_nonce(header_, counter_, last, nonce);
  if (!gcm_->seal(nonce, header_, {first, second}, out + kLength, out + kLength + n))
    throw InternalFault("a backup chunk could not be encrypted");
  // out moves past the length and the sealed bytes; the counter advances only after a successful
  // seal.
  out += kLength + l;
  ++counter_;
}

bool Encryptor::update(std::string_view data, unsigned char* out, bool may_keep) {
  usable();
  if (!header_sent_) {
    std::memcpy(out, header_.data(), kHeader);
    out += kHeader;
    header_sent_ = true;
  }
  std::string_view waiting = kept_.empty() ? buffer_.view().substr(0, buffered_) : kept_;
  // A full chunk is kept back, so the last chunk is empty only for an empty backup.
  while (waiting.size() + data.size() > kChunk) {
    // The first round tops up whatever waits to a full chunk, after which waiting is empty and
    // whole chunks come straight from data: 1000 bytes waiting plus 70000 new emit one chunk of
    // 1000 + 64536 bytes and leave 5464.
    const std::size_t take = kChunk - waiting.size();
    emit_chunk(waiting, data.substr(0, take), false, out);
    data.remove_prefix(take);
    waiting = {};
  }
  // Only when nothing older waits can the tail stay in the caller's bytes; true tells the caller
  // to keep them unchanged and alive until its next call.
  if (waiting.empty() && may_keep && !data.empty()) {
    kept_ = data;  // the caller keeps these bytes for us
    buffered_ = data.size();
    return true;
  }
  // Whatever waits now lives in our own buffer (the caller's bytes may go).
  if (!kept_.empty() && !waiting.empty()) std::memmove(buffer_.data(), waiting.data(), waiting.size());
  kept_ = {};
  if (!data.empty()) std::memcpy(buffer_.data() + waiting.size(), data.data(), data.size());
  buffered_ = waiting.size() + data.size();
  return false;
}

void Encryptor::finish(unsigned char* out) {
  usable();
  if (!header_sent_) {
    std::memcpy(out, header_.data(), kHeader);
    out += kHeader;
    header_sent_ = true;
  }
  // Whatever waits becomes the last chunk, possibly with no plaintext at all.
  emit_chunk(kept_.empty() ? buffer_.view().substr(0, buffered_) : kept_, {}, true, out);
  finished_ = true;
  buffer_.clear();
  buffered_ = 0;
  kept_ = {};
}

// ---- Decryptor

Decryptor::Decryptor(std::string_view key) : key_(std::string(key)) {
  if (key.size() < 32) throw ValueError(kMinKey);
}

void Decryptor::refuse(const char* message) {
  refusal_ = message;
  throw ValueError(message);
}

std::size_t Decryptor::update_size(std::string_view data) const {
  // After a refusal or after the last chunk, update writes no more plaintext.
  if (refusal_ || ended_) return 0;
  if (!gcm_) {
    // Before the cipher exists the first bytes complete the header; if data does not reach past
    // it, no chunk can be read.
    const std::size_t missing = kHeader - header_.size();
    if (data.size() <= missing) return 0;
    data.remove_prefix(missing);
  }
  const Joined in{waiting(), data};
  std::size_t at = 0, total = 0;
  // Walks complete chunks as update would, stopping at an impossible length (which update refuses)
  // or an incomplete chunk: data holding one whole 65556-byte chunk and 3 more bytes gives 65536.
  while (in.size() - at >= kLength) {
    const uint32_t l = in.length_at(at);
    if (!possible_length(l) || in.size() - at - kLength < l) break;
    total += l - crypto::kGcmTag;
    at += kLength + l;
  }
  return total;
}

bool Decryptor::update(std::string_view data, unsigned char* out, std::size_t& written, bool may_keep) {
  written = 0;
  if (refusal_) throw ValueError(refusal_);
  // received_ lets finish tell a too-short input from an empty one.
  if (!data.empty()) received_ = true;
  if (!gcm_) {
    // Header bytes are taken first; while the header is still short, all of data has gone into it
    // and the call returns false.
    const std::size_t take = std::min(kHeader - header_.size(), data.size());
    header_.append(data.substr(0, take));
    data.remove_prefix(take);
    if (header_.size() < kHeader) return false;
    if (std::string_view(header_).substr(0, kMagic.size()) != kMagic) refuse(kNotBackup);
    gcm_ = stream_cipher(header_, key_.view());
  }
  const Joined in{waiting(), data};
  unsigned char* const start = out;
  std::size_t at = 0;
  while (true) {
    const std::size_t avail = in.size() - at;
    if (ended_) {
      // Any byte after the last chunk is refused.
      if (avail > 0) refuse(kAfterEnd);
      break;
    }
    if (avail < kLength) break;
    const uint32_t l = in.length_at(at);
    // An impossible length is refused at once rather than waiting for bytes that could never form
    // a valid chunk.
    if (!possible_length(l)) refuse(kChanged);
    if (avail - kLength < l) break;
    if (counter_ == kCounterLimit) refuse(kChanged);
    const std::size_t n = l - crypto::kGcmTag;
    // The ciphertext and its tag may straddle a and b: the tag is copied into a local array, and
    // the ciphertext goes to open as up to two pieces.
    const auto [first, second] = in.span(at + kLength, n);
    unsigned char tag[crypto::kGcmTag];
    in.copy(at + kLength + n, crypto::kGcmTag, tag);
    unsigned char nonce[crypto::kGcmNonce];
    chunk_nonce(header_, counter_, false, nonce);
    // Each chunk is tried first as a middle chunk, then as the last; since only the nonce's flag
    // byte differs, a stream cut at a chunk boundary never sets ended_, and a failure of both
    // means changed bytes or a wrong key.
    if (!gcm_->open(nonce, header_, {first, second}, out, tag)) {
      chunk_nonce(header_, counter_, true, nonce);
      if (!gcm_->open(nonce, header_, {first, second}, out, tag)) refuse(kChanged);
      ended_ = true;
    }
    out += n;
    at += kLength + l;
    ++counter_;
  }
  written = static_cast<std::size_t>(out - start);
  // Keep the incomplete tail for the next call: as a view of the caller's
  // bytes where it lies wholly in them, else in our buffer.
  const std::size_t held = in.a.size();
  // Everything that was waiting has been read, so the unread tail lies wholly in data.
  if (at >= held) {
    const std::string_view rest = data.substr(at - held);
    pending_.clear();
    kept_ = {};
    if (may_keep && !rest.empty()) {
      kept_ = rest;
      return true;
    }
    pending_.assign(rest);
  } else if (!kept_.empty()) {
    const std::string_view rest = kept_.substr(at);  // still alive: the caller lets go after this call
    pending_.assign(rest);
    pending_.append(data);
    kept_ = {};
  } else {
    // pending_ held the waiting bytes: its read prefix is dropped and data appended.
    pending_.erase(0, at);
    pending_.append(data);
  }
  return false;
}

void Decryptor::finish() {
  if (refusal_) throw ValueError(refusal_);
  // No cipher means the header never completed: some bytes arrived but too few to be a backup, or
  // none at all.
  if (!gcm_) refuse(received_ ? kNotBackup : kCutShort);
  if (!ended_) refuse(kCutShort);
  if (!waiting().empty()) refuse(kAfterEnd);
}

}  // namespace vn::backup
