// Python entry points of file intake: sniffing, cleaning, picture sizes and
// PDF text. The PDF text extraction runs without the interpreter lock.
// Those entry points are not noexcept: see py/gil.hpp.
#include "files/clean.hpp"
#include "files/dimensions.hpp"
#include "files/sniff.hpp"
#include "pdf/text/extract.hpp"
#include "py/args.hpp"
#include "py/gil.hpp"
#include "py/registry.hpp"

namespace vn::py {
namespace {

// Each item is owned as soon as it exists, so a failure cannot leak it.
PyObject* new_pair(const Ref& first, const Ref& second) {
  return check(PyTuple_Pack(2, first.get(), second.get()));
}

PyObject* files_sniff(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("files_sniff", {"data"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto kind = files::sniff(bytes(a[0], "data"));
    if (!kind) return new_none();
    Ref name(new_text(kind->kind));
    Ref media(new_text(kind->media_type));
    return new_pair(name, media);
  });
}

PyObject* files_clean(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("files_clean", {"data"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const files::Assembly cleaned = files::clean_pieces(bytes(a[0], "data"));
    // Assembled straight into the new bytes object: one copy of the picture.
    Ref out(check(PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(cleaned.size()))));
    char* buffer = PyBytes_AsString(out.get());
    if (!buffer) throw PythonError{};
    cleaned.write_to(buffer);
    return out.release();
  });
}

PyObject* files_dimensions(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
  static const Signature sig("files_dimensions", {"data"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    const auto size = files::dimensions(bytes(a[0], "data"));
    if (!size) return new_none();
    Ref width(new_int(size->width));
    Ref height(new_int(size->height));
    return new_pair(width, height);
  });
}

PyObject* files_pdf_text(PyObject*, PyObject* args, PyObject* kwargs) {
  static const Signature sig("files_pdf_text", {"data"}, 1);
  return guarded([&] {
    Args a(sig, args, kwargs);
    // The bytes object is immutable and held by the call's arguments, so its
    // buffer stays valid while the lock is released.
    const std::string_view data = bytes(a[0], "data");
    const auto pages = without_gil([&] { return pdf::text::extract_pages(data); });
    Ref list(check(PyList_New(0)));
    for (const auto& page : pages) {
      Ref item(new_text(page));
      check(PyList_Append(list.get(), item.get()));
    }
    return list.release();
  });
}

const bool registered =
    add_function(Slot::files_sniff,
                 method("files_sniff", files_sniff,
                        "files_sniff(data)\n--\n\nWhat these bytes are, from their content: (kind, media type), "
                        "or None if not accepted.")) &&
    add_function(Slot::files_clean,
                 method("files_clean", files_clean,
                        "files_clean(data)\n--\n\nThe picture without its hidden metadata (location, device, "
                        "time); other files unchanged.")) &&
    add_function(Slot::files_dimensions,
                 method("files_dimensions", files_dimensions, "files_dimensions(data)\n--\n\n")) &&
    add_function(Slot::files_pdf_text, method("files_pdf_text", files_pdf_text,
                                              "files_pdf_text(data)\n--\n\nA PDF's text, page by page."));

}  // namespace
}  // namespace vn::py
