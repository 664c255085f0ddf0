// Options for the module's RE2 patterns. Each pattern is a function-local
// static, so it is compiled once per process and safely under concurrent
// first use; a compiled RE2 is immutable and shared by all later calls.
#pragma once
#include <re2/re2.h>

#include "common/error.hpp"

namespace vn {

inline RE2::Options regex_options() {
  RE2::Options o;
  o.set_encoding(RE2::Options::EncodingUTF8);
  o.set_log_errors(false);
  o.set_max_mem(int64_t{256} << 20);  // no pattern may fall back with "DFA out of memory"
  return o;
}

// Compiles a fixed pattern; one that does not compile is a bug of ours.
inline const RE2& checked(const RE2& re) {
  if (!re.ok()) throw InternalFault("pattern does not compile: " + re.error());
  return re;
}

}  // namespace vn
