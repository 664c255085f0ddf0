// A cleaned file described as pieces of the original and a few bytes of our
// own, so that it is assembled with a single copy straight into its final
// buffer (cleaning a large photo costs about one copy of it).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vn::files {

class Assembly {
 public:
  explicit Assembly(std::string_view source) : source_(source) {}

  // Appends source bytes [offset, offset + size); adjacent ranges merge.
  void take(std::size_t offset, std::size_t size);
  // Appends bytes of our own.
  void add(std::string_view bytes);
  // Rewrites bytes of our own added earlier, from their offset among them.
  void overwrite_own(std::size_t own_offset, std::string_view bytes) { own_.replace(own_offset, bytes.size(), bytes); }
  // Replaces one byte already taken, at its position in the result.
  void patch(std::size_t at, char value);

  std::size_t size() const noexcept { return size_; }
  // The byte at a position of the result.
  char at(std::size_t pos) const noexcept;
  // Writes the result to `out`, which holds size() bytes.
  void write_to(char* out) const noexcept;
  std::string str() const;

 private:
  struct Piece {
    bool own;  // in own_ rather than in source_
    std::size_t offset;
    std::size_t size;
  };
  std::string_view source_;
  std::string own_;
  std::vector<Piece> pieces_;
  std::size_t size_ = 0;
};

}  // namespace vn::files
