// Python entry point of the PDF renderer: reads the blocks into plain
// values (the first bad block decides the error), then renders.
#include "common/display_quote.hpp"
#include "common/error.hpp"
#include "pdf/blocks.hpp"
#include "py/args.hpp"
#include "py/registry.hpp"

namespace vn::py {
namespace {

// Parameter name under which errors in the block list are reported.
constexpr const char* kBlocks = "blocks";

// The value under `key`, or null when the key is missing. Held as our own
// reference: converting another value may run code that changes the dict.
Ref member(PyObject* block, const char* key) { return Ref::borrow(PyDict_GetItemString(block, key)); }

// Reads a (key, value) text pair for a kv block's items.
std::pair<std::string, std::string> text_pair(PyObject* o, const char* param) {
  const auto pair = tuple_of(o, param, 2);
  return {std::string(text(pair[0], param)), std::string(text(pair[1], param))};
}

// Wraps number in the (object, param) form that list_of expects for each item.
double number_item(PyObject* o, const char* param) { return number(o, param); }

std::vector<std::string> texts(PyObject* o, const char* param) { return list_of(o, param, text_item); }

// Linear search over the nine known names. Any other name raises ValueError carrying the quoted
// name.
pdf::BlockType block_type(std::string_view name) {
  using T = pdf::BlockType;
  static const std::pair<std::string_view, T> kTypes[] = {
      {"title", T::title}, {"subtitle", T::subtitle}, {"heading", T::heading}, {"paragraph", T::paragraph},
      {"note", T::note},   {"kv", T::kv},             {"bullets", T::bullets}, {"table", T::table},
      {"spacer", T::spacer},
  };
  for (const auto& [n, t] : kTypes) {
    if (n == name) return t;
  }
  // Reached only when no table entry matches.
  throw ValueError("unknown block type " + display_quote(name));
}

pdf::Block read_block(PyObject* o, const char* param) {
  // The result is unused: the call is there to reject a block that is not a dict before any key is
  // read.
  dict(o, param);
  const Ref type = member(o, "type");
  // A missing "type" key raises ValueError; a present type of the wrong kind fails in text().
  if (!type) throw ValueError("a block needs a type");
  pdf::Block b;
  b.type = block_type(text(type.get(), param));
  using T = pdf::BlockType;
  // Each type reads only its own keys; other keys are ignored, and a missing key leaves that field
  // at its default.
  switch (b.type) {
    case T::kv:
      if (const Ref v = member(o, "items")) b.pairs = list_of(v.get(), param, text_pair);
      break;
    case T::bullets:
      if (const Ref v = member(o, "items")) b.items = texts(v.get(), param);
      break;
    case T::table:
      if (const Ref v = member(o, "header")) b.header = texts(v.get(), param);
      if (const Ref v = member(o, "rows")) b.rows = list_of(v.get(), param, texts);
      if (const Ref v = member(o, "widths")) b.widths = list_of(v.get(), param, number_item);
      break;
    case T::spacer:
      if (const Ref v = member(o, "height")) b.height = number(v.get(), param);
      break;
    // Covers title, subtitle, heading, paragraph and note, the types that carry a "text" key.
    default:
      if (const Ref v = member(o, "text")) b.text = text(v.get(), param);
      break;
  }
  return b;
}

// All five arguments are required; the blocks are read first, then the four texts in order.
PyObject* pdf_render(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("pdf_render", {"blocks", "header", "title", "author", "created"}, 5);
  return guarded([&] {
    Args a(sig, args, kwargs);
    pdf::Document doc;
    doc.blocks = list_of(a[0], kBlocks, read_block);
    doc.header = text(a[1], "header");
    doc.title = text(a[2], "title");
    doc.author = text(a[3], "author");
    doc.created = text(a[4], "created");
    // The rendered document is returned as bytes.
    return new_bytes(pdf::render(doc));
  });
}

const bool registered = add_function(
    Slot::pdf_render,
    method("pdf_render", pdf_render,
           "pdf_render(blocks, header, title, author, created)\n--\n\n"
           "A PDF document from blocks: [{\"type\": \"title\"|\"subtitle\"|\"heading\"|\"paragraph\"|\"note\", "
           "\"text\"},\n{\"type\": \"kv\", \"items\": [(k, v)]}, {\"type\": \"bullets\", \"items\": [..]}, "
           "{\"type\": \"table\",\n\"header\": [..], \"rows\": [[..]], \"widths\": [..]}, {\"type\": \"spacer\", "
           "\"height\"}]."));

}  // namespace
}  // namespace vn::py
