// Secret material: random draws, wiping and constant-time comparison.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace vn {

// Fills `out` from the operating system's random source (getrandom), with no
// weaker fallback; throws ValueError "the system's random source failed".
void random_bytes(void* out, std::size_t n);
std::string random_string(std::size_t n);

// Overwrites memory with zeros in a way the compiler cannot drop.
void wipe(void* p, std::size_t n) noexcept;

// Equal lengths and equal bytes, every byte compared (no early exit).
bool equal_ct(std::string_view a, std::string_view b) noexcept;

// A byte string that is wiped before its memory is released.
class Secret {
 public:
  Secret() = default;
  explicit Secret(std::size_t n) : bytes_(n, '\0') {}
  explicit Secret(std::string bytes) : bytes_(std::move(bytes)) {}
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  Secret(Secret&& other) noexcept : bytes_(std::move(other.bytes_)) { other.clear(); }
  Secret& operator=(Secret&& other) noexcept {
    if (this != &other) {
      clear();
      bytes_ = std::move(other.bytes_);
      other.clear();
    }
    return *this;
  }
  ~Secret() { clear(); }

  unsigned char* data() noexcept { return reinterpret_cast<unsigned char*>(bytes_.data()); }
  const unsigned char* data() const noexcept { return reinterpret_cast<const unsigned char*>(bytes_.data()); }
  std::size_t size() const noexcept { return bytes_.size(); }
  std::string_view view() const noexcept { return bytes_; }
  void clear() noexcept {
    wipe(bytes_.data(), bytes_.capacity());
    bytes_.clear();
  }

 private:
  std::string bytes_;
};

}  // namespace vn
