// The one-pass canonicalizer. Values are written to the output as they are
// read; an object's members are sorted in place when it closes (only if they
// are out of order), the last of equal keys kept.
//
// Reasons and positions follow one rule each: a fault found in a byte
// already taken is reported at that byte (`fail`), a fault seen by looking
// at the next byte is reported at that byte (`fail_ahead`); at the end of
// the text both point at its last byte.
#include "jcs/canonical.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "common/error.hpp"
#include "common/utf8.hpp"
#include "jcs/key_order.hpp"
#include "jcs/number.hpp"

namespace vn::jcs {
namespace {

constexpr int kDepthBudget = 128;  // 127 open arrays and objects at most

// Writes a decoded string in canonical form: quotes, backslashes and
// controls escaped, everything else as its UTF-8 bytes.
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

class Canonicalizer {
 public:
  explicit Canonicalizer(std::string_view text) : s_(text) { out_.reserve(text.size()); }

  std::string document() {
    value();
    if (skip_space()) fail_ahead("trailing characters");
    return std::move(out_);
  }

 private:
  // ---- positions and refusals

  [[noreturn]] void fail_at(const char* reason, std::size_t index) const {
    std::size_t line_start = 0;
    std::size_t line = 1;
    for (std::size_t j = 0; j < index; ++j) {
      if (s_[j] == '\n') {
        ++line;
        line_start = j + 1;
      }
    }
    throw ValueError(std::string("not JSON: ") + reason + " at line " + std::to_string(line) + " column " +
                     std::to_string(index - line_start));
  }
  [[noreturn]] void fail(const char* reason) const { fail_at(reason, i_); }
  [[noreturn]] void fail_ahead(const char* reason) const { fail_at(reason, i_ < s_.size() ? i_ + 1 : s_.size()); }

  bool at_end() const { return i_ >= s_.size(); }
  char peek() const { return s_[i_]; }

  // Skips JSON white space; whether a byte follows.
  bool skip_space() {
    while (!at_end()) {
      const char c = peek();
      if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return true;
      ++i_;
    }
    return false;
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  // ---- values

  void value() {
    if (!skip_space()) fail_ahead("EOF while parsing a value");
    switch (peek()) {
      case 'n':
        ++i_;
        word("ull");
        out_ += "null";
        return;
      case 't':
        ++i_;
        word("rue");
        out_ += "true";
        return;
      case 'f':
        ++i_;
        word("alse");
        out_ += "false";
        return;
      case '"':
        ++i_;
        string_value();
        return;
      case '[':
        enter();
        ++i_;
        array();
        ++budget_;
        return;
      case '{':
        enter();
        ++i_;
        object();
        ++budget_;
        return;
      case '-':
        ++i_;
        number_value(i_ - 1);
        return;
      default:
        if (digit(peek())) {
          number_value(i_);
          return;
        }
        fail_ahead("expected value");
    }
  }

  void enter() {
    if (--budget_ == 0) fail_ahead("recursion limit exceeded");
  }

  void word(std::string_view rest) {
    for (char expected : rest) {
      if (at_end()) fail("EOF while parsing a value");
      if (s_[i_++] != expected) fail("expected ident");
    }
  }

  void array() {
    out_ += '[';
    bool first = true;
    while (true) {
      if (!skip_space()) fail_ahead("EOF while parsing a list");
      if (peek() == ']') {
        ++i_;
        out_ += ']';
        return;
      }
      if (first) {
        first = false;
      } else if (peek() == ',') {
        ++i_;
        if (!skip_space()) fail_ahead("EOF while parsing a value");
        if (peek() == ']') fail_ahead("trailing comma");
        out_ += ',';
      } else {
        fail_ahead("expected `,` or `]`");
      }
      value();
    }
  }

  // A member as written so far: its decoded key in keys_, its text
  // ("key":value) in out_.
  struct Member {
    std::size_t key_at, key_size, begin, end;
  };

  void object() {
    const std::size_t open_at = out_.size();
    const std::size_t members_base = members_.size();
    const std::size_t keys_base = keys_.size();
    out_ += '{';
    bool first = true;
    while (true) {
      if (!skip_space()) fail_ahead("EOF while parsing an object");
      if (peek() == '}') {
        ++i_;
        break;
      }
      if (first) {
        first = false;
        if (peek() != '"') fail_ahead("key must be a string");
      } else if (peek() == ',') {
        ++i_;
        if (!skip_space()) fail_ahead("EOF while parsing a value");
        if (peek() == '}') fail_ahead("trailing comma");
        if (peek() != '"') fail_ahead("key must be a string");
        out_ += ',';
      } else {
        fail_ahead("expected `,` or `}`");
      }
      ++i_;  // the key's opening quote
      Member m{keys_.size(), 0, out_.size(), 0};
      const bool escaped = string(keys_);
      m.key_size = keys_.size() - m.key_at;
      write_key(m, escaped);
      if (!skip_space()) fail_ahead("EOF while parsing an object");
      if (peek() != ':') fail_ahead("expected `:`");
      ++i_;
      out_ += ':';
      value();
      m.end = out_.size();
      members_.push_back(m);
    }
    sort_members(open_at, members_base);
    out_ += '}';
    members_.resize(members_base);
    keys_.resize(keys_base);
  }

  std::string_view key_of(const Member& m) const { return std::string_view(keys_).substr(m.key_at, m.key_size); }

  void write_key(const Member& m, bool escaped) {
    if (escaped) {
      write_string(key_of(m), out_);
    } else {  // no escapes: the key's bytes need none either
      out_ += '"';
      out_.append(key_of(m));
      out_ += '"';
    }
  }

  // Rewrites the object's members after `open_at` in key order, unless they
  // already are in strictly increasing order.
  void sort_members(std::size_t open_at, std::size_t base) {
    const std::size_t n = members_.size() - base;
    bool ordered = true;
    for (std::size_t k = base + 1; k < members_.size() && ordered; ++k)
      ordered = key_before(key_of(members_[k - 1]), key_of(members_[k]));
    if (ordered) return;
    std::vector<std::size_t>& order = order_;
    order.resize(n);
    for (std::size_t k = 0; k < n; ++k) order[k] = base + k;
    const auto less = [&](std::size_t x, std::size_t y) { return key_before(key_of(members_[x]), key_of(members_[y])); };
    if (n <= 16) {  // most objects are small: a stable insertion sort needs no buffer
      for (std::size_t k = 1; k < n; ++k)
        for (std::size_t j = k; j > 0 && less(order[j], order[j - 1]); --j) std::swap(order[j], order[j - 1]);
    } else {
      std::stable_sort(order.begin(), order.end(), less);
    }
    scratch_.clear();
    for (std::size_t k = 0; k < n; ++k) {
      const Member& m = members_[order[k]];
      // Of equal keys, stable sorting leaves the last one last: keep only that.
      if (k + 1 < n && key_of(members_[order[k + 1]]) == key_of(m)) continue;
      if (!scratch_.empty()) scratch_ += ',';
      scratch_.append(out_, m.begin, m.end - m.begin);
    }
    out_.resize(open_at + 1);
    out_ += scratch_;
  }

  // ---- strings

  // A string value: its raw bytes when it holds no escape, else decoded
  // and written anew.
  void string_value() {
    const std::size_t from = i_;
    decoded_.clear();
    if (string(decoded_)) {
      write_string(decoded_, out_);
    } else {
      out_ += '"';
      out_.append(s_.data() + from, i_ - 1 - from);
      out_ += '"';
    }
  }

  // Decodes the string after its opening quote onto `out`; whether it held
  // any escape.
  bool string(std::string& out) {
    bool escaped = false;
    unsigned seen = 0;  // the OR of the raw bytes: bit 7 set when any is beyond ASCII
    const std::size_t from = out.size();
    while (true) {
      const std::size_t run = i_;
      while (!at_end()) {
        const unsigned char c = static_cast<unsigned char>(peek());
        if (c == '"' || c == '\\' || c < 0x20) break;
        seen |= c;
        ++i_;
      }
      out.append(s_.data() + run, i_ - run);
      if (at_end()) fail("EOF while parsing a string");
      const char c = s_[i_++];
      if (c == '"') {
        // Text from Python is always UTF-8; raw bytes from elsewhere may not be.
        if ((seen & 0x80) && !utf8::valid(std::string_view(out).substr(from))) fail("invalid unicode code point");
        return escaped;
      }
      if (c != '\\') fail("control character (\\u0000-\\u001F) found while parsing a string");
      escape(out);
      escaped = true;
    }
  }

  void escape(std::string& out) {
    if (at_end()) fail("EOF while parsing a string");
    switch (s_[i_++]) {
      case '"': out += '"'; return;
      case '\\': out += '\\'; return;
      case '/': out += '/'; return;
      case 'b': out += '\b'; return;
      case 'f': out += '\f'; return;
      case 'n': out += '\n'; return;
      case 'r': out += '\r'; return;
      case 't': out += '\t'; return;
      case 'u': unicode_escape(out); return;
      default: fail("invalid escape");
    }
  }

  // Four hex digits after "\u"; the position is past all four.
  uint32_t hex4() {
    if (s_.size() - i_ < 4) {
      i_ = s_.size();
      fail("EOF while parsing a string");
    }
    uint32_t v = 0;
    bool ok = true;
    for (int k = 0; k < 4; ++k) {
      const char c = s_[i_ + static_cast<std::size_t>(k)];
      int d = -1;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      ok = ok && d >= 0;
      v = v << 4 | static_cast<uint32_t>(d & 15);
    }
    i_ += 4;
    if (!ok) fail("invalid escape");
    return v;
  }

  void unicode_escape(std::string& out) {
    const uint32_t high = hex4();
    if (high >= 0xDC00 && high <= 0xDFFF) fail("lone leading surrogate in hex escape");
    if (high < 0xD800 || high > 0xDBFF) {
      utf8::append(out, high);
      return;
    }
    // A leading surrogate must be followed by a trailing one, as "\uXXXX".
    for (char expected : {'\\', 'u'}) {
      if (at_end()) fail("EOF while parsing a string");
      if (s_[i_++] != expected) fail("unexpected end of hex escape");
    }
    const uint32_t low = hex4();
    if (low < 0xDC00 || low > 0xDFFF) fail("lone leading surrogate in hex escape");
    utf8::append(out, 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
  }

  // ---- numbers

  // An integer of at most 15 digits is exact as a double and ECMAScript
  // writes it digit for digit, so its text is its canonical form (but "-0"
  // is "0").
  void number_value(std::size_t start) {
    const Number n = number(start);
    if (!n.short_integer) {
      write_number(n.value, out_);
      return;
    }
    const std::string_view text = s_.substr(start, i_ - start);
    if (text == "-0") out_ += '0';
    else out_.append(text);
  }

  struct Number {
    double value;
    bool short_integer;  // no fraction, no exponent, at most 15 digits: value not computed
  };

  // The number starting at `start` ("-" already taken when negative). The
  // grammar is checked here; the value is the correctly rounded double of
  // the whole text.
  Number number(std::size_t start) {
    if (at_end()) fail("EOF while parsing a value");
    const char first = s_[i_++];
    bool nonzero = first >= '1' && first <= '9';  // any non-zero digit before the exponent
    if (first == '0') {
      if (!at_end() && digit(peek())) fail_ahead("invalid number");
    } else if (nonzero) {
      while (!at_end() && digit(peek())) ++i_;
    } else {
      fail("invalid number");
    }
    // Where the first significant digit stands relative to the point, for
    // telling overflow from underflow.
    const std::size_t int_digits = i_ - (s_[start] == '-' ? start + 1 : start);
    if (int_digits <= 15 && (at_end() || (peek() != '.' && peek() != 'e' && peek() != 'E'))) return {0, true};
    long magnitude = 0;
    {
      const std::size_t int_begin = s_[start] == '-' ? start + 1 : start;
      magnitude = nonzero ? static_cast<long>(i_ - int_begin) : 0;
    }
    if (!at_end() && peek() == '.') {
      ++i_;
      const std::size_t frac = i_;
      while (!at_end() && digit(peek())) {
        if (!nonzero) {
          if (peek() != '0') {
            nonzero = true;
            magnitude = -static_cast<long>(i_ - frac);
          }
        }
        ++i_;
      }
      if (i_ == frac) {
        if (!at_end()) fail_ahead("invalid number");
        fail_ahead("EOF while parsing a value");
      }
    }
    long exponent = 0;
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
      ++i_;
      bool negative = false;
      if (!at_end() && (peek() == '+' || peek() == '-')) negative = s_[i_++] == '-';
      if (at_end()) fail("EOF while parsing a value");
      if (!digit(s_[i_++])) fail("invalid number");
      int32_t e = s_[i_ - 1] - '0';
      bool saturated = false;
      while (!at_end() && digit(peek())) {
        const int d = s_[i_++] - '0';
        if (!saturated && (e > INT32_MAX / 10 || (e == INT32_MAX / 10 && d > INT32_MAX % 10))) {
          // An exponent beyond 32 bits: infinite unless the digits are all zero.
          if (nonzero && !negative) fail("number out of range");
          saturated = true;
        }
        if (!saturated) e = e * 10 + d;
      }
      exponent = saturated ? (negative ? -(1L << 40) : (1L << 40)) : (negative ? -e : e);
    }
    const char* const begin = s_.data() + start;
    const char* const end = s_.data() + i_;
    double v = 0;
    const auto [stop, ec] = std::from_chars(begin, end, v);
    if (ec == std::errc::result_out_of_range) {
      // from_chars says this for underflow too: that reads as zero.
      if (nonzero && magnitude + exponent > 0) fail("number out of range");
      return {*begin == '-' ? -0.0 : 0.0, false};
    }
    if (ec != std::errc() || stop != end) throw InternalFault("a checked number did not convert");
    return {v, false};
  }

  std::string_view s_;
  std::size_t i_ = 0;
  int budget_ = kDepthBudget;
  std::string out_;
  std::string keys_;              // decoded keys of the open objects
  std::vector<Member> members_;   // members of the open objects
  std::string decoded_, scratch_;
  std::vector<std::size_t> order_;  // reused by sort_members
};

}  // namespace

std::string canonicalize(std::string_view text) { return Canonicalizer(text).document(); }

}  // namespace vn::jcs
