// The syslog patterns in RE2 syntax. RE2's \d and \s are ASCII only, so the
// Unicode classes are written out: \p{Nd} for a decimal digit and the
// White_Space set for white space.
#include "syslog/patterns.hpp"

#include "common/regex.hpp"

namespace vn::syslog {
namespace {

#define VN_DIGIT "\\p{Nd}"
#define VN_SPACE "\\t\\n\\x{0b}\\x{0c}\\r \\x{85}\\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}"
// One character that is neither white space nor an ASCII information separator.
#define VN_TOKEN "[^" VN_SPACE "\\x{1c}-\\x{1f}]"
// A BSD time such as "Mar  5 14:02:11", or an ISO 8601 time.
#define VN_TIME                                                                                      \
  "(?:[A-Z][a-z]{2} [ " VN_DIGIT "]" VN_DIGIT " " VN_DIGIT VN_DIGIT ":" VN_DIGIT VN_DIGIT ":" VN_DIGIT \
  VN_DIGIT "|" VN_DIGIT "{4}-" VN_DIGIT VN_DIGIT "-" VN_DIGIT VN_DIGIT "T" VN_DIGIT VN_DIGIT ":"      \
  VN_DIGIT VN_DIGIT ":" VN_DIGIT VN_DIGIT "(?:\\." VN_DIGIT "+)?(?:Z|[+-]" VN_DIGIT VN_DIGIT         \
  ":?" VN_DIGIT VN_DIGIT ")?)"

}  // namespace

const RE2& rfc3164_pattern() {
  static const RE2 re("(?s)^(?P<ts>" VN_TIME ") (?P<host>" VN_TOKEN "+) ", regex_options());
  return checked(re);
}

const RE2& rfc5424_pattern() {
  static const RE2 re("(?s)^1 (?P<ts>" VN_TOKEN "+) (?P<host>" VN_TOKEN "+) (?P<app>" VN_TOKEN
                      "+) (?P<procid>" VN_TOKEN "+) (?P<msgid>" VN_TOKEN "+) (?P<sd>-|(?:\\[(?:[^\\]\\\\]|\\\\.)*\\])+)",
                      regex_options());
  return checked(re);
}

const RE2& tag_pattern() {
  static const RE2 re("(?s)^(?P<tag>[\\p{L}\\p{N}_./\\-]{1,48})(?:\\[(?P<pid>" VN_DIGIT "+)\\])?: ",
                      regex_options());
  return checked(re);
}

}  // namespace vn::syslog
