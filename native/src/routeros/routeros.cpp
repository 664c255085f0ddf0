// The RouterOS command builder: fixed patterns, fixed messages.
#include "routeros/routeros.hpp"

#include <unordered_set>

#include "common/display_quote.hpp"
#include "common/error.hpp"
#include "common/regex.hpp"
#include "common/utf8.hpp"

namespace vn::routeros {
namespace {

// RE2 anchors "$" at the very end of the text (never before a final line
// feed), and FullMatch applies each pattern to the whole argument.
bool matches(std::string_view text, const RE2& re) { return RE2::FullMatch(text, checked(re)); }

// Only a value made entirely of these characters, 1 to 256 of them, leaves quote unchanged; every
// other value is put in double quotes.
const RE2& bare_value() {
  static const RE2 re(R"(^[A-Za-z0-9._:/,+@*\-]{1,256}$)", regex_options());
  return re;
}
const RE2& menu_path() {
  // One to six lower-case segments, each starting with a letter or digit and with no trailing
  // slash, so "/ip/firewall/filter" passes and "/ip/" or "/IP" does not.
  static const RE2 re(R"(^(?:/[a-z0-9][a-z0-9\-]*){1,6}$)", regex_options());
  return re;
}
const RE2& scheduler_name() {
  static const RE2 re(R"(^[a-z0-9\-]{1,48}$)", regex_options());
  return re;
}
const RE2& field_name() {
  // The optional leading dot lets command report a dotted name as a read-only field rather than as
  // a bad name.
  static const RE2 re(R"(^\.?[a-z][a-z0-9\-]{0,63}$)", regex_options());
  return re;
}
const RE2& item_id() {
  // "*" followed by one to eight upper-case hex digits, e.g. "*1A"; "*1a" is refused.
  static const RE2 re(R"(^\*[0-9A-F]{1,8}$)", regex_options());
  return re;
}

void check_menu(std::string_view menu) {
  if (!matches(menu, menu_path())) throw ValueError("bad menu path " + display_quote(menu));
}

void check_id(std::string_view id) {
  if (!matches(id, item_id())) throw ValueError("bad item id " + display_quote(id));
}

}  // namespace

std::string quote(std::string_view value) {
  // The limit counts code points, not bytes, and every C0 and C1 control is refused, tab and line
  // feed included.
  if (utf8::length(value) > 1024) throw ValueError("value longer than 1024 characters");
  for (std::size_t pos = 0; pos < value.size();) {
    const char32_t cp = utf8::next(value, pos);
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))
      throw ValueError("control character in value " + display_quote(value));
  }
  if (matches(value, bare_value())) return std::string(value);
  std::string out;
  out.reserve(value.size() + 2);
  out.push_back('"');
  for (char c : value) {
    // Inside the quotes these four are escaped, so a"b comes out as "a\"b".
    if (c == '"' || c == '\\' || c == '$' || c == '?') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string command(std::string_view menu, std::string_view verb, std::optional<std::string_view> id,
                    const std::vector<Field>& fields) {
  check_menu(menu);
  if (verb != "set" && verb != "add")
    throw ValueError("verb " + display_quote(verb) + " is not allowed (only set and add)");
  if (fields.empty()) throw ValueError("a command needs at least one field");

  std::string line = "/";
  // check_menu guarantees the leading slash, so "/ip/address" becomes "/ip address".
  for (char c : menu.substr(1)) line.push_back(c == '/' ? ' ' : c);
  line += ' ';
  line += verb;

  if (verb == "add") {
    if (id) throw ValueError("add takes no item id");
  } else {
    if (!id) throw ValueError("set needs an item id");
    check_id(*id);
    line += ' ';
    line += *id;
  }

  std::unordered_set<std::string_view> seen;
  for (const auto& [name, value] : fields) {
    if (!matches(name, field_name())) throw ValueError("bad field name " + display_quote(name));
    // The field_name match guarantees a non-empty name, so front() is valid here.
    if (name.front() == '.') throw ValueError("read-only field " + display_quote(name));
    // The set holds views into the strings of `fields`, which outlive the loop.
    if (!seen.insert(name).second) throw ValueError("field " + display_quote(name) + " given twice");
    line += ' ';
    line += name;
    line += '=';
    line += quote(value);
  }
  return line;
}

std::string rest_path(std::string_view menu, std::optional<std::string_view> id) {
  check_menu(menu);
  std::string path = "/rest";
  path += menu;
  if (id) {
    check_id(*id);
    path += '/';
    path += *id;
  }
  return path;
}

std::string self_remove(std::string_view name) {
  if (!matches(name, scheduler_name())) throw ValueError("bad scheduler name " + display_quote(name));
  // The scheduler_name pattern is a subset of bare_value, so quote always returns the name
  // unquoted.
  return "/system scheduler remove [find name=" + quote(name) + "]";
}

}  // namespace vn::routeros
