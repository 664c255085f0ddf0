// Fuzz target: RouterOS quoting and commands from caller text. Every answer
// is a refusal (ValueError) or one line: no line break or NUL gets through.
#include <optional>

#include "common/error.hpp"
#include "fuzz_input.hpp"
#include "routeros/routeros.hpp"

namespace {

void one_line(const std::string& s) {
  fuzz::check(s.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = fuzz::view(data, size);
  if (!fuzz::text(in)) return 0;
  const auto parts = fuzz::split(in);
  const auto at = [&](std::size_t i) { return i < parts.size() ? parts[i] : std::string_view(); };

  try {
    one_line(vn::routeros::quote(in));
  } catch (const vn::ValueError&) {
  }
  std::vector<vn::routeros::Field> fields;
  for (std::size_t i = 3; i + 1 < parts.size(); i += 2) fields.emplace_back(parts[i], parts[i + 1]);
  const std::optional<std::string_view> id = at(2).empty() ? std::nullopt : std::optional(at(2));
  try {
    one_line(vn::routeros::command(at(0), at(1), id, fields));
  } catch (const vn::ValueError&) {
  }
  try {
    one_line(vn::routeros::rest_path(at(0), id));
  } catch (const vn::ValueError&) {
  }
  try {
    one_line(vn::routeros::self_remove(at(0)));
  } catch (const vn::ValueError&) {
  }
  return 0;
}
