// Number formatting from std::to_chars's shortest round-trip digits,
// rearranged by the rules of ECMAScript's Number::toString.
#include "jcs/number.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "common/error.hpp"

namespace vn::jcs {

void write_number(double v, std::string& out) {
  if (!std::isfinite(v)) throw ValueError("a number that is not finite has no JSON form");
  if (v == 0) {  // negative zero too
    out += '0';
    return;
  }
  char buf[40];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  // "-d.ddde+XX": the digits, then the exponent of the first one.
  const char* p = buf;
  if (*p == '-') {
    out += '-';
    ++p;
  }
  char digits[20];
  int k = 0;
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.') digits[k++] = *p;
  // After "e": a sign and at least two digits (to_chars writes no terminator).
  int exponent = 0;
  const char* e_digits = p + 2;
  std::from_chars(e_digits, end, exponent);
  if (p[1] == '-') exponent = -exponent;
  const int n = exponent + 1;             // the decimal point sits after n digits

  if (k <= n && n <= 21) {
    out.append(digits, static_cast<std::size_t>(k));
    out.append(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out.append(digits, static_cast<std::size_t>(n));
    out += '.';
    out.append(digits + n, static_cast<std::size_t>(k - n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-n), '0');
    out.append(digits, static_cast<std::size_t>(k));
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits + 1, static_cast<std::size_t>(k - 1));
    }
    out += 'e';
    out += n - 1 < 0 ? '-' : '+';
    char e[8];
    const auto [e_end, e_ec] = std::to_chars(e, e + sizeof e, std::abs(n - 1));
    out.append(e, e_end);
  }
}

}  // namespace vn::jcs
