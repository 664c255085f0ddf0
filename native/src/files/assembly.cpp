// Pieces are few (one per kept run of segments), so lookups walk them.
#include "files/assembly.hpp"

#include <cstring>

namespace vn::files {

void Assembly::take(std::size_t offset, std::size_t size) {
  if (size == 0) return;
  // Only a source piece ending exactly at offset grows, so take(0, 2) then take(2, 10) leave one
  // 12-byte piece; pieces of our own never merge.
  if (!pieces_.empty() && !pieces_.back().own && pieces_.back().offset + pieces_.back().size == offset) {
    pieces_.back().size += size;
  } else {
    pieces_.push_back({false, offset, size});
  }
  size_ += size;
}

void Assembly::add(std::string_view bytes) {
  if (bytes.empty()) return;
  // The piece records where its bytes will start in own_, which is own_'s size before the append.
  pieces_.push_back({true, own_.size(), bytes.size()});
  own_.append(bytes);
  size_ += bytes.size();
}

// Example: a 10-byte source piece at offset 100 holding result positions 0 to 9, patched at 3,
// becomes three source bytes from 100, one own byte, six source bytes from 104; the total size is
// unchanged, and a position past the end changes nothing.
void Assembly::patch(std::size_t at, char value) {
  // Split the piece that holds `at` around a one-byte piece of our own.
  std::size_t start = 0;
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    const Piece p = pieces_[i];
    if (at < start + p.size) {
      const std::size_t before = at - start;
      std::vector<Piece> split;
      if (before > 0) split.push_back({p.own, p.offset, before});
      split.push_back({true, own_.size(), 1});
      own_.push_back(value);
      if (p.size - before - 1 > 0) split.push_back({p.own, p.offset + before + 1, p.size - before - 1});
      pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(i));
      pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i), split.begin(), split.end());
      return;
    }
    start += p.size;
  }
}

char Assembly::at(std::size_t pos) const noexcept {
  for (const Piece& p : pieces_) {
    // Positions past the end fall through the loop and read as 0.
    if (pos < p.size) return p.own ? own_[p.offset + pos] : source_[p.offset + pos];
    pos -= p.size;
  }
  return 0;
}

void Assembly::write_to(char* out) const noexcept {
  for (const Piece& p : pieces_) {
    const char* from = p.own ? own_.data() + p.offset : source_.data() + p.offset;
    std::memcpy(out, from, p.size);
    out += p.size;
  }
}

std::string Assembly::str() const {
  std::string out(size_, '\0');
  write_to(out.data());
  return out;
}

}  // namespace vn::files
