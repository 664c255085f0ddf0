// Build step: compresses every file of the page's build with Brotli into one
// blob and writes the C++ table (a minimal perfect hash checked by the compiler)
// and an assembly file that embeds the blob.
//
//   generate_asset_table <page folder> <output folder>
#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "asset_table.hpp"
#include "perfect_hash.hpp"

namespace fs = std::filesystem;
using vostrelane::asset_hash;

namespace {

struct Input {
    std::string key;
    std::string bytes;
    std::string compressed;
    std::uint32_t offset = 0;
};

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string compress(const std::string& bytes) {
    std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
    std::size_t size = out.size();
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                               reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                               reinterpret_cast<std::uint8_t*>(out.data()))) {
        throw std::runtime_error("brotli could not compress a file");
    }
    out.resize(size);
    return out;
}

std::string cpp_string(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: generate_asset_table <page folder> <output folder>\n";
        return 2;
    }
    const fs::path page = argv[1];
    const fs::path out = argv[2];
    fs::create_directories(out);

    std::vector<Input> inputs;
    for (const auto& item : fs::recursive_directory_iterator(page)) {
        if (!item.is_regular_file()) continue;
        Input input;
        input.key = "/" + fs::relative(item.path(), page).generic_string();
        input.bytes = read_all(item.path());
        inputs.push_back(std::move(input));
    }
    std::sort(inputs.begin(), inputs.end(), [](const Input& a, const Input& b) { return a.key < b.key; });

    std::string blob;
    for (auto& input : inputs) {
        input.compressed = compress(input.bytes);
        input.offset = static_cast<std::uint32_t>(blob.size());
        blob += input.compressed;
    }
    std::vector<std::string> keys;
    for (const auto& input : inputs) keys.push_back(input.key);
    const auto [seeds, slot_owner] = vostrelane::perfect_hash(keys);

    std::ofstream(out / "page_assets.bin", std::ios::binary) << blob;
    std::ofstream(out / "page_assets.S")
        << "    .section .rodata\n    .global vostrelane_page_asset_blob\n    .balign 16\n"
        << "vostrelane_page_asset_blob:\n    .incbin " << cpp_string((out / "page_assets.bin").string()) << "\n"
        << "    .byte 0\n#ifdef __ELF__\n    .section .note.GNU-stack,\"\",@progbits\n#endif\n";

    std::ostringstream table;
    table << "// Generated from the page's build by generate_asset_table: do not edit.\n"
          << "#include \"asset_table.hpp\"\n\n"
          << "extern \"C\" const unsigned char vostrelane_page_asset_blob[];\n\n"
          << "namespace vostrelane {\nnamespace {\n\n"
          << "constexpr AssetEntry kEntries[] = {\n";
    for (std::size_t slot = 0; slot < inputs.size(); ++slot) {
        const auto& input = inputs[slot_owner[slot]];
        table << "    {" << cpp_string(input.key) << ", " << input.offset << "u, " << input.compressed.size() << "u, "
              << input.bytes.size() << "u},\n";
    }
    if (inputs.empty()) table << "    {\"\", 0u, 0u, 0u},\n";
    table << "};\n\nconstexpr std::uint32_t kSeeds[] = {";
    for (const auto seed : seeds) table << seed << "u, ";
    if (seeds.empty()) table << "0u";
    table << "};\n\nconstexpr std::size_t kCount = " << inputs.size() << ";\n\n"
          << "// Every key finds its own slot: the hash is perfect, or this does not compile.\n"
          << "constexpr bool every_key_finds_itself() {\n"
          << "    for (std::size_t i = 0; i < kCount; ++i) {\n"
          << "        if (AssetTable::slot_of(kEntries[i].key, std::span<const std::uint32_t>(kSeeds, kCount)) != i) return false;\n"
          << "    }\n    return true;\n}\nstatic_assert(every_key_finds_itself());\n\n"
          << "}  // namespace\n\n"
          << "const AssetTable& page_assets() {\n"
          << "    static const AssetTable table{std::span<const AssetEntry>(kEntries, kCount),\n"
          << "                                  std::span<const std::uint32_t>(kSeeds, kCount), vostrelane_page_asset_blob};\n"
          << "    return table;\n}\n\n}  // namespace vostrelane\n";
    std::ofstream(out / "page_assets.cpp") << table.str();
    std::cout << "asset table: " << inputs.size() << " files, " << blob.size() << " compressed bytes\n";
    return 0;
}
