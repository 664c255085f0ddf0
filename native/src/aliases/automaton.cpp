// Building the Aho-Corasick table: trie, failure links by breadth-first
// order, and the failure transitions folded into a full table.
#include "aliases/automaton.hpp"

#include <algorithm>
#include <string_view>

#include "common/error.hpp"

namespace vn::aliases {
namespace {

[[noreturn]] void too_large(uint64_t limit, const char* what) {
  throw ValueError("the alias list could not be built: the automaton would exceed " + std::to_string(limit) + " " +
                   what);
}

// The trie's states: one per distinct prefix of the patterns, the empty
// one included. In sorted order each pattern adds the bytes past what it
// shares with the one before.
uint64_t trie_states(const std::vector<std::string>& patterns) {
  std::vector<std::string_view> sorted(patterns.begin(), patterns.end());
  std::sort(sorted.begin(), sorted.end());
  uint64_t states = 1;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    std::size_t shared = 0;
    if (i > 0) {
      const auto& a = sorted[i - 1];
      const auto& b = sorted[i];
      shared = static_cast<std::size_t>(std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first -
                                        a.begin());
    }
    states += sorted[i].size() - shared;
  }
  return states;
}

}  // namespace

Automaton::Automaton(const std::vector<std::string>& patterns, const std::vector<int64_t>& ids,
                     uint64_t max_entries, uint64_t max_states) {
  // Table entries are offsets below the output bit.
  max_entries = std::min(max_entries, kMaxEntries);
  max_states = std::min(max_states, kMaxStates);
  // Byte classes: 0 for bytes that no pattern holds, then one per byte used.
  bool used[256] = {};
  for (const auto& p : patterns) {
    for (const unsigned char b : p) used[b] = true;
  }
  for (int b = 0; b < 256; ++b) {
    if (used[b]) byte_class_[b] = static_cast<unsigned char>(classes_++);
  }
  const uint32_t k = classes_;
  // Both limits are checked on the exact size, before anything of that
  // size is allocated.
  const uint64_t exact_states = trie_states(patterns);
  if (exact_states > max_states) too_large(max_states, "states");
  if (exact_states * k > max_entries) too_large(max_entries, "transitions");
  const auto states = static_cast<std::size_t>(exact_states);

  // The trie, in the same dense table; kNoState marks a missing child.
  std::vector<uint32_t> next(states * k, kNoState);
  depth_.reserve(states);
  depth_.push_back(0);
  std::vector<uint32_t> own_count(states, 0);  // patterns ending at each state
  std::vector<uint32_t> end_state(patterns.size());
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    uint32_t s = 0;
    for (const unsigned char b : patterns[i]) {
      uint32_t& child = next[static_cast<uint64_t>(s) * k + byte_class_[b]];
      if (child == kNoState) {
        child = static_cast<uint32_t>(depth_.size());
        depth_.push_back(depth_[s] + 1);
      }
      s = child;
    }
    end_state[i] = s;
    ++own_count[s];
    longest_ = std::max(longest_, patterns[i].size());
  }

  // Failure links in breadth-first order; missing children take the
  // failure state's transition.
  std::vector<uint32_t> fail(states, 0);
  output_link_.assign(states, kNoState);
  std::vector<uint32_t> queue;
  queue.reserve(states);
  for (uint32_t c = 0; c < k; ++c) {
    uint32_t& child = next[c];
    if (child == kNoState) {
      child = 0;
    } else {
      queue.push_back(child);
    }
  }
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const uint32_t s = queue[head];
    for (uint32_t c = 0; c < k; ++c) {
      uint32_t& child = next[static_cast<uint64_t>(s) * k + c];
      const uint32_t via_fail = next[static_cast<uint64_t>(fail[s]) * k + c];
      if (child == kNoState) {
        child = via_fail;
      } else {
        fail[child] = via_fail;
        queue.push_back(child);
      }
    }
    // Only states reached from the root are in the queue, so a state's
    // failure state is always processed before it.
    const uint32_t f = fail[s];
    output_link_[s] = own_count[f] == 0 ? output_link_[f] : f;
    if (f == 0) output_link_[s] = kNoState;
  }

  // States are renumbered in breadth-first order, so that the shallow
  // states, where a search spends most of its time, share the cache.
  std::vector<uint32_t> renumber(states);
  std::vector<uint32_t> order;
  order.reserve(states);
  order.push_back(0);
  order.insert(order.end(), queue.begin(), queue.end());
  for (std::size_t i = 0; i < order.size(); ++i) renumber[order[i]] = static_cast<uint32_t>(i);

  std::vector<uint32_t> depth(states), link(states);
  own_start_.assign(states + 1, 0);
  for (std::size_t i = 0; i < states; ++i) {
    const uint32_t old = order[i];
    depth[i] = depth_[old];
    link[i] = output_link_[old] == kNoState ? kNoState : renumber[output_link_[old]];
    own_start_[i + 1] = own_start_[i] + own_count[old];
  }
  // Each state's patterns in the given order.
  own_ids_.resize(patterns.size());
  std::vector<uint32_t> fill(own_start_.begin(), own_start_.end() - 1);
  for (std::size_t i = 0; i < patterns.size(); ++i) own_ids_[fill[renumber[end_state[i]]]++] = ids[i];
  depth_ = std::move(depth);
  output_link_ = std::move(link);
  // Entries become offsets with the output bit of their target state.
  table_.resize(next.size());
  for (std::size_t i = 0; i < states; ++i) {
    const uint64_t from = static_cast<uint64_t>(order[i]) * k;
    for (uint32_t c = 0; c < k; ++c) {
      const uint32_t t = next[from + c];
      const bool out = own_count[t] != 0 || output_link_[renumber[t]] != kNoState;
      table_[static_cast<uint64_t>(i) * k + c] = renumber[t] * k | (out ? kOutputBit : 0);
    }
  }
}

}  // namespace vn::aliases
