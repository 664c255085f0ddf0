// What the fuzz targets share: reading one input as several fields, and the
// check that a refusal is the module's own ValueError and nothing else.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.hpp"

namespace fuzz {

// The input as fields separated by a byte that no field holds.
inline std::vector<std::string_view> split(std::string_view in, char separator = '\x1f') {
  std::vector<std::string_view> out;
  std::size_t from = 0;
  for (std::size_t at; (at = in.find(separator, from)) != std::string_view::npos; from = at + 1)
    out.push_back(in.substr(from, at - from));
  out.push_back(in.substr(from));
  return out;
}

// Text from Python is always well-formed UTF-8; other bytes never reach a
// function that takes text.
inline bool text(std::string_view s) { return vn::utf8::valid(s); }

inline std::string_view view(const uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Fails the run: the checked property does not hold.
[[noreturn]] inline void fail() { __builtin_trap(); }
inline void check(bool holds) {
  if (!holds) fail();
}

}  // namespace fuzz
