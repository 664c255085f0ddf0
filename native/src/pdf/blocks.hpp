// The document a caller describes: a list of simple blocks and the texts of
// the page header and the document information.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace vn::pdf {

enum class BlockType { title, subtitle, heading, paragraph, note, kv, bullets, table, spacer };

// One block; only the members of its type are read.
struct Block {
  BlockType type = BlockType::paragraph;
  std::string text;                                         // title .. note
  std::vector<std::pair<std::string, std::string>> pairs;   // kv
  std::vector<std::string> items;                           // bullets
  std::vector<std::string> header;                          // table
  std::vector<std::vector<std::string>> rows;               // table
  std::vector<double> widths;                               // table
  double height = 8;                                        // spacer
};

struct Document {
  std::vector<Block> blocks;
  std::string header;   // printed at the top of every page
  std::string title;    // the document information
  std::string author;
  std::string created;  // a PDF date text, written as given
};

// The finished PDF file.
std::string render(const Document& doc);

}  // namespace vn::pdf
