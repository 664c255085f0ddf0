// Normalising patterns and text on the fly and feeding the automaton. ASCII
// bytes take a table of folded classes; a match's start offset is found by
// walking back over the text, since matches are rare.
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

// Classes above any the automaton uses (it has at most 256 bytes + 1).
constexpr unsigned kSpaceByte = 0x1000, kWideByte = 0x1001;

int64_t Matcher::start_of(std::string_view text, std::size_t end_pos, int64_t end_index, uint32_t length) const {
  // Walks back over the given text, counting the normalised bytes each
  // character (or each collapsed run of white space) stands for.
  std::size_t pos = end_pos;
  int64_t index = end_index;
  uint32_t consumed = 0;
  while (consumed < length && pos > 0) {
    std::size_t begin = pos - 1;
    while (begin > 0 && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) --begin;
    std::size_t at = begin;
    const char32_t c = utf8::next(text, at);
    if (collapse_ && is_space(c)) {
      // The whole run is one space.
      pos = begin;
      --index;
      while (pos > 0) {
        std::size_t prev = pos - 1;
        while (prev > 0 && (static_cast<unsigned char>(text[prev]) & 0xC0) == 0x80) --prev;
        std::size_t p2 = prev;
        if (!is_space(utf8::next(text, p2))) break;
        pos = prev;
        --index;
      }
      consumed += 1;
      continue;
    }
    const char32_t n = fold_ ? fold(c) : c;
    consumed += n < 0x80 ? 1 : n < 0x800 ? 2 : n < 0x10000 ? 3 : 4;
    pos = begin;
    --index;
  }
  return index;
}

template <class OnMatch>
bool Matcher::scan(std::string_view text, OnMatch&& on_match) const {
  const Automaton& a = *automaton_;
  unsigned classes[256];
  for (unsigned b = 0; b < 256; ++b) {
    unsigned char c = static_cast<unsigned char>(b);
    if (b >= 0x80) {
      classes[b] = kWideByte;
      continue;
    }
    if (collapse_ && is_space(b)) {
      classes[b] = kSpaceByte;
      continue;
    }
    if (fold_) c = static_cast<unsigned char>(fold(c));
    classes[b] = a.class_of(c);
  }
  const unsigned char space_class = a.class_of(' ');

  Automaton::State state = Automaton::kStart;
  // The character offset is the byte position plus `shift`, which only
  // multi-byte characters and collapsed runs change.
  int64_t shift = 0;
  bool in_space_run = false;
  const auto report = [&](std::size_t end_pos) {
    const int64_t end = static_cast<int64_t>(end_pos) + shift;
    return a.outputs(state, [&](int64_t id, uint32_t length) {
      return on_match(Match{start_of(text, end_pos, end, length), end, id});
    });
  };
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const Automaton::State* table = a.table();
  constexpr Automaton::State mask = ~Automaton::kOutputBit;
  const std::size_t size = text.size();
  std::size_t pos = 0;
  while (pos < size) {
    // The inner loop: ASCII bytes that are not collapsed white space.
    unsigned cls;
    while (pos < size && (cls = classes[bytes[pos]]) < kSpaceByte) {
      state = table[(state & mask) + cls];
      ++pos;
      if (Automaton::has_output(state) && report(pos)) return true;
    }
    if (pos >= size) break;
    in_space_run = in_space_run && pos > 0 && classes[bytes[pos - 1]] >= kSpaceByte;
    char32_t c = bytes[pos];
    std::size_t next = pos + 1;
    if (cls == kWideByte) c = utf8::next(text, next = pos);
    // Characters count one each, whatever their length in bytes.
    shift -= static_cast<int64_t>(next - pos) - 1;
    if (collapse_ && is_space(c)) {
      // A run steps the automaton once; no normalised pattern starts or
      // ends with its space, so no match is reported here.
      if (!in_space_run) state = a.step_class(state, space_class);
      in_space_run = true;
      pos = next;
      continue;
    }
    in_space_run = false;
    if (fold_) c = fold(c);
    const Encoded e = encode(c);
    for (int i = 0; i < e.size; ++i) state = a.step(state, e.bytes[i]);
    pos = next;
    // UTF-8 is self-synchronising: a match can only end on a character's
    // last byte.
    if (Automaton::has_output(state) && report(pos)) return true;
  }
  return false;
}

std::vector<Match> Matcher::candidates(std::string_view text) const {
  std::vector<Match> out;
  if (!automaton_) return out;
  scan(text, [&](const Match& m) {
    out.push_back(m);
    return false;
  });
  return out;
}

bool Matcher::occurs(std::string_view text) const {
  if (!automaton_) return false;
  return scan(text, [](const Match&) { return true; });
}

}  // namespace vn::aliases
