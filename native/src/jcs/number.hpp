// ECMAScript's Number-to-String for finite doubles: the shortest digits that
// read back as the same double, in plain notation for decimal exponents
// from -6 to 20 and in exponent form otherwise.
#pragma once
#include <string>

namespace vn::jcs {

// Appends the text of `v`; throws ValueError "a number that is not finite
// has no JSON form" for NaN and infinities.
void write_number(double v, std::string& out);

}  // namespace vn::jcs
