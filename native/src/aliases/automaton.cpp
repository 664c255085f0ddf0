// Building the Aho-Corasick table: trie, failure links by breadth-first
// order, and the failure transitions folded into a full table.
#include "aliases/automaton.hpp"

#include <algorithm>

#include "common/error.hpp"

namespace vn::aliases {
namespace {

[[noreturn]] void too_large(uint64_t limit) {
  throw ValueError("the alias list could not be built: the automaton would exceed " + std::to_string(limit) +
                   " transitions");
}

}  // namespace

Automaton::Automaton(const std::vector<std::string>& patterns, const std::vector<int64_t>& ids,
                     uint64_t max_entries) {
  // Table entries are offsets below the output bit.
  max_entries = std::min(max_entries, kMaxEntries);
  // Byte classes: 0 for bytes that no pattern holds, then one per byte used.
  bool used[256] = {};
  for (const auto& p : patterns) {
    for (const unsigned char b : p) used[b] = true;
  }
  for (int b = 0; b < 256; ++b) {
    if (used[b]) byte_class_[b] = static_cast<unsigned char>(classes_++);
  }
  const uint32_t k = classes_;
  if (k > max_entries) too_large(max_entries);

  // The trie, in the same dense table; kNoState marks a missing child.
  std::vector<uint32_t> next(k, kNoState);
  depth_.assign(1, 0);
  std::vector<std::vector<int64_t>> own(1);
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    uint32_t s = 0;
    for (const unsigned char b : patterns[i]) {
      uint32_t& child = next[static_cast<uint64_t>(s) * k + byte_class_[b]];
      if (child == kNoState) {
        const auto fresh = static_cast<uint32_t>(depth_.size());
        if ((static_cast<uint64_t>(fresh) + 1) * k > max_entries) too_large(max_entries);
        child = fresh;
        depth_.push_back(depth_[s] + 1);
        own.emplace_back();
        next.resize(next.size() + k, kNoState);
      }
      s = next[static_cast<uint64_t>(s) * k + byte_class_[b]];
    }
    own[s].push_back(ids[i]);
    longest_ = std::max(longest_, patterns[i].size());
  }
  const std::size_t states = depth_.size();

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
    output_link_[s] = own[f].empty() ? output_link_[f] : f;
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
    own_start_[i + 1] = own_start_[i] + static_cast<uint32_t>(own[old].size());
    own_ids_.insert(own_ids_.end(), own[old].begin(), own[old].end());
  }
  depth_ = std::move(depth);
  output_link_ = std::move(link);
  // Entries become offsets with the output bit of their target state.
  table_.resize(next.size());
  for (std::size_t i = 0; i < states; ++i) {
    const uint64_t from = static_cast<uint64_t>(order[i]) * k;
    for (uint32_t c = 0; c < k; ++c) {
      const uint32_t t = next[from + c];
      const bool out = !own[t].empty() || output_link_[renumber[t]] != kNoState;
      table_[static_cast<uint64_t>(i) * k + c] = renumber[t] * k | (out ? kOutputBit : 0);
    }
  }
}

}  // namespace vn::aliases
