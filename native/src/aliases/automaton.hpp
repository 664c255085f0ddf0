// An Aho-Corasick automaton over bytes with all-matches semantics, compiled
// to a dense table over the byte classes that the patterns use.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vn::aliases {

class Automaton {
 public:
  // The most table entries an automaton may have (1 GiB of transitions),
  // and the most states (each costs some 40 bytes more while building).
  static constexpr uint64_t kMaxEntries = uint64_t{1} << 28;
  static constexpr uint64_t kMaxStates = uint64_t{1} << 24;

  // Each pattern must be non-empty; `ids` are reported for its matches.
  // Throws ValueError "the alias list could not be built: ..." past
  // `max_entries` or `max_states` (never above the constants), before the
  // table is allocated.
  Automaton(const std::vector<std::string>& patterns, const std::vector<int64_t>& ids,
            uint64_t max_entries = kMaxEntries, uint64_t max_states = kMaxStates);

  // The search state, advanced one byte at a time. A transition carries
  // the next state's table offset, with the top bit set when that state
  // ends at least one pattern.
  using State = uint32_t;
  static constexpr State kStart = 0;
  static constexpr State kOutputBit = 0x80000000u;

  State step(State s, unsigned char byte) const noexcept { return step_class(s, byte_class_[byte]); }
  // The same by a byte's class, for callers that tabulate classes.
  unsigned char class_of(unsigned char byte) const noexcept { return byte_class_[byte]; }
  State step_class(State s, unsigned char cls) const noexcept { return table_[(s & ~kOutputBit) + cls]; }
  // The raw table, for the search's inner loop: the next state is
  // table()[(s & ~kOutputBit) + class].
  const State* table() const noexcept { return table_.data(); }
  static bool has_output(State s) noexcept { return (s & kOutputBit) != 0; }

  // Calls visit(id, byte_length) for every pattern ending in state `s`,
  // longest first, equal patterns in the given order, until visit returns
  // true; returns whether it did.
  template <class Visit>
  bool outputs(State s, Visit&& visit) const {
    for (uint32_t state = (s & ~kOutputBit) / classes_; state != kNoState; state = output_link_[state]) {
      for (uint32_t k = own_start_[state]; k < own_start_[state + 1]; ++k) {
        if (visit(own_ids_[k], depth_[state])) return true;
      }
    }
    return false;
  }

  std::size_t longest_pattern() const noexcept { return longest_; }

 private:
  static constexpr uint32_t kNoState = 0xFFFFFFFFu;
  uint32_t classes_ = 1;
  unsigned char byte_class_[256] = {};
  std::vector<State> table_;
  std::vector<uint32_t> depth_;
  std::vector<uint32_t> output_link_;  // the next shorter suffix state with output
  std::vector<uint32_t> own_start_;    // patterns ending exactly at a state
  std::vector<int64_t> own_ids_;
  std::size_t longest_ = 0;
};

}  // namespace vn::aliases
