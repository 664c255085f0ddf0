// Every known alias in one automaton, compared loosely: case folded and
// white-space runs collapsed, with matches reported in character offsets of
// the text as given.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "aliases/automaton.hpp"

namespace vn::aliases {

struct Match {
  int64_t start, end, pattern;
  bool operator==(const Match&) const = default;
};

class Matcher {
 public:
  Matcher(const std::vector<std::string>& patterns, bool fold, bool collapse);

  // Every occurrence, overlapping, in the automaton's order. `text` is
  // well-formed UTF-8.
  std::vector<Match> candidates(std::string_view text) const;
  bool occurs(std::string_view text) const;

  // The normalised form of a pattern (empty when it is left out).
  static std::string normalise_pattern(std::string_view pattern, bool fold, bool collapse);

 private:
  // Feeds the text to the automaton and calls on_match for each match
  // until it returns true; returns whether it did.
  template <class OnMatch>
  bool scan(std::string_view text, OnMatch&& on_match) const;

  // Character offset where a match of `length` normalised bytes starts,
  // walking back from the character that ends at byte `end_pos`.
  int64_t start_of(std::string_view text, std::size_t end_pos, int64_t end_index, uint32_t length) const;

  bool fold_, collapse_;
  // Per text byte: its folded class in the automaton, or kSpaceByte or
  // kWideByte for the slow path.
  unsigned char text_class_[256] = {};
  std::unique_ptr<Automaton> automaton_;  // none when no pattern is left
};

}  // namespace vn::aliases
