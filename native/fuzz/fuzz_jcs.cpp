// Fuzz target: canonical JSON on any text. Beyond memory safety it checks
// what canonicalization promises: a refusal is a "not JSON: " message with a
// position; the canonical form of a canonical form is itself; and the
// canonical form holds the same value as the input, as an independent JSON
// reader (nlohmann's) sees both, numbers compared as the doubles they are.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/error.hpp"
#include "jcs/canonical.hpp"

namespace {

bool same_value(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!same_value(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      const auto other = b.find(it.key());
      if (other == b.end() || !same_value(*it, *other)) return false;
    }
    return true;
  }
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string canonical;
  try {
    canonical = vn::jcs::canonicalize(in);
  } catch (const vn::ValueError& e) {
    const std::string_view message = e.what();
    if (message.substr(0, 10) != "not JSON: " || message.find(" at line ") == std::string_view::npos)
      __builtin_trap();
    return 0;
  }
  if (vn::jcs::canonicalize(canonical) != canonical) __builtin_trap();

  // The other reader may refuse what ours accepts (numbers beyond a double's
  // range); where it reads both, they hold one value.
  const auto before = nlohmann::json::parse(in, nullptr, false);
  const auto after = nlohmann::json::parse(canonical, nullptr, false);
  if (!before.is_discarded() && !after.is_discarded() && !same_value(before, after)) __builtin_trap();
  if (!before.is_discarded() && after.is_discarded()) __builtin_trap();
  return 0;
}
