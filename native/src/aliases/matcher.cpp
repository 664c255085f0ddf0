// Normalising patterns and text on the fly and feeding the automaton; the
// start offset of each normalised byte is kept in a ring as long as the
// longest pattern, which is all a match can reach back.
#include "aliases/matcher.hpp"

#include "aliases/fold.hpp"
#include "common/utf8.hpp"

namespace vn::aliases {
namespace {

// The UTF-8 bytes of one code point.
struct Encoded {
  unsigned char bytes[4];
  int size;
};
Encoded encode(char32_t c) {
  Encoded e{};
  if (c < 0x80) {
    e.bytes[0] = static_cast<unsigned char>(c);
    e.size = 1;
  } else if (c < 0x800) {
    e.bytes[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
    e.bytes[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    e.size = 2;
  } else if (c < 0x10000) {
    e.bytes[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
    e.bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    e.bytes[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    e.size = 3;
  } else {
    e.bytes[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
    e.bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
    e.bytes[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    e.bytes[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    e.size = 4;
  }
  return e;
}

struct Stop {};

}  // namespace

std::string Matcher::normalise_pattern(std::string_view pattern, bool fold_case, bool collapse) {
  std::string out;
  bool pending_space = false;
  for (std::size_t pos = 0; pos < pattern.size();) {
    char32_t c = utf8::next(pattern, pos);
    if (collapse && is_space(c)) {
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out += ' ';
    pending_space = false;
    utf8::append(out, fold_case ? fold(c) : c);
  }
  return out;
}

Matcher::Matcher(const std::vector<std::string>& patterns, bool fold_case, bool collapse)
    : fold_(fold_case), collapse_(collapse) {
  std::vector<std::string> kept;
  std::vector<int64_t> ids;
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    auto normal = normalise_pattern(patterns[i], fold_case, collapse);
    if (normal.empty()) continue;
    kept.push_back(std::move(normal));
    ids.push_back(static_cast<int64_t>(i));
  }
  if (!kept.empty()) automaton_ = std::make_unique<Automaton>(kept, ids);
}

template <class OnMatch>
void Matcher::scan(std::string_view text, OnMatch&& on_match) const {
  const Automaton& a = *automaton_;
  std::size_t ring_size = 1;
  while (ring_size < a.longest_pattern()) ring_size <<= 1;
  const std::size_t mask = ring_size - 1;
  std::vector<int64_t> ring(ring_size, 0);  // start offset of normalised byte i, at i & mask

  Automaton::State state = Automaton::kStart;
  uint64_t produced = 0;  // normalised bytes so far
  int64_t index = 0;      // character offset in the text
  bool in_space_run = false;
  const auto feed = [&](unsigned char byte, int64_t start, int64_t end) {
    ring[produced & mask] = start;
    ++produced;
    state = a.step(state, byte);
    if (Automaton::has_output(state)) {
      a.outputs(state, [&](int64_t id, uint32_t length) {
        on_match(Match{ring[(produced - length) & mask], end, id});
      });
    }
  };
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c = bytes[pos];
    if (c < 0x80) {
      ++pos;
    } else {
      c = utf8::next(text, pos);
    }
    if (collapse_ && is_space(c)) {
      // A run becomes one space; no normalised pattern starts or ends with
      // it, so its own end offset is never reported.
      if (!in_space_run) feed(' ', index, index + 1);
      in_space_run = true;
      ++index;
      continue;
    }
    in_space_run = false;
    if (fold_) c = fold(c);
    if (c < 0x80) {
      feed(static_cast<unsigned char>(c), index, index + 1);
    } else {
      const Encoded e = encode(c);
      for (int i = 0; i < e.size; ++i) feed(e.bytes[i], index, index + 1);
    }
    ++index;
  }
}

std::vector<Match> Matcher::candidates(std::string_view text) const {
  std::vector<Match> out;
  if (!automaton_) return out;
  scan(text, [&](const Match& m) { out.push_back(m); });
  return out;
}

bool Matcher::occurs(std::string_view text) const {
  if (!automaton_) return false;
  try {
    scan(text, [](const Match&) { throw Stop{}; });
  } catch (const Stop&) {
    return true;
  }
  return false;
}

}  // namespace vn::aliases
