// Texts of rows read in place.
#include "py/diff_texts.hpp"

namespace vn::py {

void not_plain() {
  PyErr_Clear();
  throw NotPlain{};
}

}  // namespace vn::py
