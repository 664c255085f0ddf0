// A PDF's text, page by page: qpdf reads the file; the page-text layer
// (content operators, font encodings, word and line breaks) is ours.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vn::pdf::text {

// One UTF-8 text per page, in page order. Any failure throws ValueError
// "this PDF could not be read: " with a description of the problem. Touches
// no shared state, so it may run on any thread.
std::vector<std::string> extract_pages(std::string_view pdf);

}  // namespace vn::pdf::text
