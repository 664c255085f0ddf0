// Fuzz target: the PDF renderer on blocks decoded from the input. Whatever
// the blocks hold, the result is a PDF that a reader opens, with one page
// or more.
#include <limits>

#include "common/error.hpp"
#include "fuzz_input.hpp"
#include "pdf/blocks.hpp"
#include "pdf/text/extract.hpp"

namespace {

using vn::pdf::Block;
using vn::pdf::BlockType;

double number(std::string_view s) {
  double v = 0;
  for (const unsigned char c : s) v = v * 7 + c - 100;  // negative, zero and huge values too
  return s.size() == 1 && s[0] == 'n' ? std::numeric_limits<double>::quiet_NaN() : v;
}

// A line per block: its first byte picks the type, the rest are fields
// separated by 0x1f.
Block block(std::string_view line) {
  Block b;
  b.type = static_cast<BlockType>(line.empty() ? 0 : static_cast<unsigned char>(line[0]) % 9);
  const auto fields = fuzz::split(line.empty() ? line : line.substr(1));
  switch (b.type) {
    case BlockType::kv:
      for (std::size_t i = 0; i + 1 < fields.size(); i += 2) b.pairs.emplace_back(fields[i], fields[i + 1]);
      break;
    case BlockType::bullets: b.items.assign(fields.begin(), fields.end()); break;
    case BlockType::table: {
      const auto rows = fuzz::split(line.substr(std::min<std::size_t>(1, line.size())), '\x1e');
      for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto cells = fuzz::split(rows[r]);
        if (r == 0) b.header.assign(cells.begin(), cells.end());
        else if (r == 1) for (const auto c : cells) b.widths.push_back(number(c));
        else b.rows.emplace_back(cells.begin(), cells.end());
      }
      break;
    }
    case BlockType::spacer: b.height = number(fields[0]); break;
    default: b.text = fields[0];
  }
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = fuzz::view(data, size);
  if (!fuzz::text(in)) return 0;
  vn::pdf::Document doc;
  auto lines = fuzz::split(in, '\n');
  doc.header = lines[0];
  for (std::size_t i = 1; i < lines.size(); ++i) doc.blocks.push_back(block(lines[i]));
  doc.title = "fuzz";
  doc.created = "D:20260101000000Z";
  const std::string pdf = vn::pdf::render(doc);
  fuzz::check(pdf.rfind("%PDF-", 0) == 0 && !vn::pdf::text::extract_pages(pdf).empty());
  return 0;
}
