// Writing the canonical form. A key given more than once keeps its last
// value: members are sorted stably, and of equal keys the last one stays.
#include "jcs/writer.hpp"

#include <algorithm>

#include "common/utf8.hpp"
#include "jcs/number.hpp"
#include "jcs/reader.hpp"

namespace vn::jcs {
namespace {

// The ordering key of a code point among UTF-16 code units: characters
// beyond the BMP sort by their leading surrogate, below U+E000.
uint32_t utf16_rank(char32_t cp) { return cp < 0x10000 ? cp : 0xD800 + ((cp - 0x10000) >> 10); }

// Whether key a sorts before key b by UTF-16 code units. UTF-8 bytes sort by
// code point, which differs from UTF-16 only where a character beyond the
// BMP meets one from U+E000 to U+FFFF, so only the first differing
// characters need decoding.
bool before(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t p = 0;
  while (p < n && a[p] == b[p]) ++p;
  if (p == n) return a.size() < b.size();
  while (p > 0 && (static_cast<unsigned char>(a[p]) & 0xC0) == 0x80) --p;
  std::size_t pa = p, pb = p;
  const char32_t ca = utf8::next(a, pa);
  const char32_t cb = utf8::next(b, pb);
  const uint32_t ra = utf16_rank(ca), rb = utf16_rank(cb);
  if (ra != rb) return ra < rb;
  return ca < cb;
}

void write_string(std::string_view s, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

void write_value(const Value& v, std::string& out) {
  switch (v.kind) {
    case Value::Kind::null: out += "null"; return;
    case Value::Kind::boolean: out += v.boolean ? "true" : "false"; return;
    case Value::Kind::number: write_number(v.number, out); return;
    case Value::Kind::string: write_string(v.string, out); return;
    case Value::Kind::array: {
      out += '[';
      bool first = true;
      for (const Value& item : v.items) {
        if (!first) out += ',';
        first = false;
        write_value(item, out);
      }
      out += ']';
      return;
    }
    case Value::Kind::object: {
      std::vector<const Value::Member*> order;
      order.reserve(v.members.size());
      for (const auto& m : v.members) order.push_back(&m);
      std::stable_sort(order.begin(), order.end(),
                       [](const Value::Member* x, const Value::Member* y) { return before(x->first, y->first); });
      out += '{';
      bool first = true;
      for (std::size_t i = 0; i < order.size(); ++i) {
        if (i + 1 < order.size() && order[i + 1]->first == order[i]->first) continue;  // a later one wins
        if (!first) out += ',';
        first = false;
        write_string(order[i]->first, out);
        out += ':';
        write_value(order[i]->second, out);
      }
      out += '}';
      return;
    }
  }
}

}  // namespace

std::string write(const Value& v) {
  std::string out;
  write_value(v, out);
  return out;
}

std::string canonicalize(std::string_view text) {
  const Value v = read(text);
  std::string out;
  out.reserve(text.size());
  write_value(v, out);
  return out;
}

}  // namespace vn::jcs
