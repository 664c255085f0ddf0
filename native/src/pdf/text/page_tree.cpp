// The walk reads the tree as qpdf's page list does: a dictionary with
// /Kids is a node, any other dictionary a page, anything else is skipped.
#include "pdf/text/page_tree.hpp"

#include <set>
#include <string>
#include <vector>

#include "common/error.hpp"

namespace vn::pdf::text {
namespace {

[[noreturn]] void refuse(const std::string& why) { throw ValueError("this PDF could not be read: " + why); }

}  // namespace

void check_page_tree(QPDF& qpdf) {
  QPDFObjectHandle root = qpdf.getRoot().getKey("/Pages");
  if (!root.isDictionary()) return;  // qpdf reports that itself
  std::set<QPDFObjGen> seen;
  std::size_t pages = 0, nodes = 0;
  const auto first_visit = [&](QPDFObjectHandle& object) {
    // Direct objects cannot be reached twice; indirect ones are told by number.
    if (object.isIndirect() && !seen.insert(object.getObjGen()).second)
      refuse("its page tree reaches the same page or node twice");
  };
  struct Level {
    QPDFObjectHandle kids;
    int next;
  };
  std::vector<Level> path;
  const auto enter = [&](QPDFObjectHandle node) {
    first_visit(node);
    if (++nodes > kMaxPages) refuse("its page tree has more than " + std::to_string(kMaxPages) + " nodes");
    if (path.size() == kMaxTreeDepth)
      refuse("its page tree is nested more than " + std::to_string(kMaxTreeDepth) + " levels deep");
    QPDFObjectHandle kids = node.getKey("/Kids");
    path.push_back({kids.isArray() ? kids : QPDFObjectHandle::newArray(), 0});
  };
  enter(root);
  while (!path.empty()) {
    Level& level = path.back();
    if (level.next == level.kids.getArrayNItems()) {
      path.pop_back();
      continue;
    }
    QPDFObjectHandle kid = level.kids.getArrayItem(level.next++);
    if (!kid.isDictionary()) continue;
    if (kid.hasKey("/Kids")) {
      enter(kid);  // may grow `path`: `level` is not used after this
      continue;
    }
    first_visit(kid);
    if (++pages > kMaxPages) refuse("it has more than " + std::to_string(kMaxPages) + " pages");
  }
}

}  // namespace vn::pdf::text
