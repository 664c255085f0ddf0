// The table's hash is perfect for key sets of every size: each key finds its own slot.
#include <gtest/gtest.h>

#include <set>

#include "perfect_hash.hpp"

namespace vostrelane {
namespace {

// Keys shaped like page asset paths in three forms chosen by i % 3, e.g. i = 2 gives
// "/assets/chunk-15838.js" (2 × 7919).
std::vector<std::string> page_like_keys(std::size_t count) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < count; ++i) {
        keys.push_back(i % 3 == 0   ? "/assets/ibm-plex-sans-" + std::to_string(i) + "-wght-normal-1a2b.woff2"
                       : i % 3 == 1 ? "/models/model_" + std::to_string(i) + ".glb"
                                    : "/assets/chunk-" + std::to_string(i * 7919) + ".js");
    }
    return keys;
}

TEST(PerfectHash, EveryKeyFindsItsOwnSlot) {
    // Sizes run from a single key up to 2000.
    for (const std::size_t count : {1u, 2u, 3u, 66u, 67u, 500u, 2000u}) {
        const auto keys = page_like_keys(count);
        const auto hash = perfect_hash(keys);
        ASSERT_EQ(hash.seeds.size(), count);
        std::set<std::size_t> slots;
        for (std::size_t i = 0; i < count; ++i) {
            const auto slot = AssetTable::slot_of(keys[i], hash.seeds);
            // slot_owner maps each slot to the index of its key, so every key must land on its own
            // index; the set then confirms no two keys share a slot.
            EXPECT_EQ(hash.slot_owner[slot], static_cast<int>(i)) << count << " keys, " << keys[i];
            slots.insert(slot);
        }
        EXPECT_EQ(slots.size(), count);
    }
}

TEST(PerfectHash, RepeatedKeysAreRefusedRatherThanSearchedForever) {
    // A repeated key can never get a slot of its own, so it must throw instead of searching
    // without end.
    EXPECT_THROW(perfect_hash({"/index.html", "/index.html"}), std::runtime_error);
}

TEST(PerfectHash, NoKeysGiveAnEmptyTable) {
    const auto hash = perfect_hash({});
    EXPECT_TRUE(hash.seeds.empty());
    // A table built from empty parts and a null pointer answers nullptr for any key.
    const AssetTable empty{{}, {}, nullptr};
    EXPECT_EQ(empty.find("/index.html"), nullptr);
}

}  // namespace
}  // namespace vostrelane
