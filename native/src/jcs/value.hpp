// A JSON value as the canonical-JSON reader produces it. Numbers are kept
// as the 64-bit floats they will be written as; object members keep their
// order of appearance, duplicates included (the writer keeps the last).
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace vn::jcs {

struct Value {
  enum class Kind : unsigned char { null, boolean, number, string, array, object };
  using Member = std::pair<std::string, Value>;

  Kind kind = Kind::null;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<Value> items;     // array
  std::vector<Member> members;  // object
};

}  // namespace vn::jcs
