// A first walk over the page tree, before qpdf lists the pages: it bounds
// the work a small file can ask for. qpdf copies a page that the tree lists
// twice, so one page listed a million times would become a million pages.
#pragma once
#include <qpdf/QPDF.hh>

#include <cstddef>

namespace vn::pdf::text {

inline constexpr std::size_t kMaxPages = 10'000;
inline constexpr std::size_t kMaxTreeDepth = 64;

// Throws ValueError "this PDF could not be read: ..." when the tree holds
// more than kMaxPages pages (or as many nodes), reaches one page or node
// twice (a loop included), or nests more than kMaxTreeDepth levels.
void check_page_tree(QPDF& qpdf);

}  // namespace vn::pdf::text
