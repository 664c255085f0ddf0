// The embedded asset table: a minimal perfect-hash map, built when the program
// is built, from each file's absolute path to its Brotli-compressed bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vostrelane {

// FNV-1a over the seed's bytes and then the key's, finished with a 32-bit
// avalanche so that the low bits (which FNV-1a leaves poorly mixed) depend on
// every byte. The generator and the lookup share this one function.
constexpr std::uint32_t asset_hash(std::string_view key, std::uint32_t seed) {
    std::uint32_t hash = 2166136261u;
    for (int shift = 0; shift < 32; shift += 8) {
        hash ^= (seed >> shift) & 0xFFu;
        hash *= 16777619u;
    }
    for (const char c : key) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    hash ^= hash >> 16;
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    hash *= 0xc2b2ae35u;
    hash ^= hash >> 16;
    return hash;
}

struct AssetEntry {
    std::string_view key;          // "/index.html", "/assets/…", "/models/…"
    std::uint32_t offset;          // into the blob
    std::uint32_t compressed_size;
    std::uint32_t size;            // after decompression
};

// Hash and displace: the key's bucket is asset_hash(key, 0) % n, its slot is
// asset_hash(key, seeds[bucket]) % n, and entries[slot] holds it.
struct AssetTable {
    std::span<const AssetEntry> entries;
    std::span<const std::uint32_t> seeds;
    const unsigned char* blob;

    static constexpr std::size_t slot_of(std::string_view key, std::span<const std::uint32_t> seeds) {
        const auto n = seeds.size();
        const auto bucket = asset_hash(key, 0) % n;
        return asset_hash(key, seeds[bucket]) % n;
    }

    constexpr const AssetEntry* find(std::string_view key) const {
        if (entries.empty()) return nullptr;
        const auto& entry = entries[slot_of(key, seeds)];
        return entry.key == key ? &entry : nullptr;
    }

    std::span<const unsigned char> compressed(const AssetEntry& entry) const {
        return {blob + entry.offset, entry.compressed_size};
    }
};

// The page's table, generated into the program.
const AssetTable& page_assets();

}  // namespace vostrelane
