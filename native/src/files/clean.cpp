// Picks the cleaner for the sniffed kind.
#include "files/clean.hpp"

#include "common/error.hpp"
#include "files/sniff.hpp"

namespace vn::files {

Assembly clean_pieces(std::string_view data) {
  const auto kind = sniff(data);
  // Data matching no accepted kind is refused here, before any cleaner runs.
  if (!kind) throw ValueError("not a kind of file that is accepted");
  switch (kind->format) {
    case Format::png:
      return clean_png(data);
    case Format::jpeg:
      return clean_jpeg(data);
    case Format::webp:
      return clean_webp(data);
    case Format::gif:
    case Format::pdf:
    case Format::text:
      break;
  }
  // Kinds without a cleaner come back as one source piece, so the result still refers to data.
  Assembly copy(data);
  copy.take(0, data.size());
  return copy;
}

std::string clean(std::string_view data) { return clean_pieces(data).str(); }

}  // namespace vn::files
