// Placing blocks on pages: each block's fonts, spacing and page breaks.
#pragma once
#include <string>
#include <vector>

#include "pdf/blocks.hpp"
#include "pdf/page_builder.hpp"

namespace vn::pdf {

// The body of every page, in order (at least one page).
std::vector<std::string> lay_out(const std::vector<Block>& blocks);

// Tables have their own file: columns, repeated headers, tall rows.
void lay_out_table(const Block& table, PageBuilder& page);

}  // namespace vn::pdf
