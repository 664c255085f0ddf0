// Hash and displace for the asset table: every key gets a slot of its own among
// exactly as many slots as there are keys. Used by the generator at build time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "asset_table.hpp"

namespace vostrelane {

inline constexpr std::uint32_t kSeedLimit = 1u << 24;

struct PerfectHash {
    std::vector<std::uint32_t> seeds;  // one per bucket
    std::vector<int> slot_owner;       // slot -> index of its key
};

// Buckets by descending size each get the first seed that puts all their keys
// into free, distinct slots; AssetTable::slot_of() then finds them again.
// Throws std::runtime_error when it finds none (only for repeated keys).
inline PerfectHash perfect_hash(const std::vector<std::string>& keys) {
    const std::size_t n = keys.size();
    std::vector<std::vector<int>> buckets(n);
    for (int i = 0; i < static_cast<int>(n); ++i) buckets[asset_hash(keys[i], 0) % n].push_back(i);
    std::vector<int> order(n);
    for (std::size_t b = 0; b < n; ++b) order[b] = static_cast<int>(b);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return buckets[a].size() > buckets[b].size(); });

    PerfectHash result{std::vector<std::uint32_t>(n, 0), std::vector<int>(n, -1)};
    for (const int bucket : order) {
        if (buckets[bucket].empty()) continue;
        for (std::uint32_t seed = 1;; ++seed) {
            // Distinct keys always fit in the end; duplicates never do.
            if (seed == kSeedLimit) throw std::runtime_error("no perfect hash: are two keys the same?");
            std::vector<std::size_t> slots;
            bool fits = true;
            for (const int i : buckets[bucket]) {
                const auto slot = asset_hash(keys[i], seed) % n;
                if (result.slot_owner[slot] != -1 || std::find(slots.begin(), slots.end(), slot) != slots.end()) {
                    fits = false;
                    break;
                }
                slots.push_back(slot);
            }
            if (!fits) continue;
            for (std::size_t k = 0; k < slots.size(); ++k) result.slot_owner[slots[k]] = buckets[bucket][k];
            result.seeds[bucket] = seed;
            break;
        }
    }
    return result;
}

}  // namespace vostrelane
