// The syslog line forms tried in order: RFC 5424, a BSD header (with a
// RouterOS topic list or a tag behind it), a bare RouterOS topic list.
#include "syslog/syslog.hpp"

#include <array>

#include "syslog/patterns.hpp"

namespace vn::syslog {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Matches `re` at the start of `text`; the groups are views into `text`.
template <std::size_t N>
bool match_head(const RE2& re, std::string_view text, std::array<re2::StringPiece, N>& groups,
                std::size_t& head_end) {
  if (!re.Match(re2::StringPiece(text.data(), text.size()), 0, text.size(), RE2::ANCHOR_START, groups.data(),
                static_cast<int>(N)))
    return false;
  head_end = static_cast<std::size_t>(groups[0].end() - text.data());
  return true;
}

std::string_view view(re2::StringPiece s) { return {s.data(), s.size()}; }

std::optional<std::string_view> unless_nil(re2::StringPiece s) {
  if (s == "-") return std::nullopt;
  return view(s);
}

std::string_view trim_line_end(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

bool rfc5424(std::string_view rest, Line& line) {
  if (!rest.starts_with("1 ")) return false;  // spares the match on every other line
  std::array<re2::StringPiece, 7> g;
  std::size_t end = 0;
  if (!match_head(rfc5424_pattern(), rest, g, end)) return false;
  std::string_view message;
  if (end < rest.size()) {
    if (rest[end] != ' ') return false;  // the structured data must end the line or be followed by a space
    message = rest.substr(end + 1);
    if (message.starts_with(kByteOrderMark)) message.remove_prefix(kByteOrderMark.size());
  }
  line.format = Format::rfc5424;
  line.device_time = unless_nil(g[1]);
  line.hostname = unless_nil(g[2]);
  line.app = unless_nil(g[3]);
  line.procid = unless_nil(g[4]);
  line.msgid = unless_nil(g[5]);
  line.structured_data = unless_nil(g[6]);
  line.message = message;
  return true;
}

bool topic_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

// The head "^[a-z0-9-]+(?:,[a-z0-9-]+)+ ", read by hand: its classes are
// ASCII and hold neither ',' nor ' ', so one pass decides it exactly and
// spares RE2's setup on every RouterOS line. Returns the topics' length.
std::size_t topics_head(std::string_view text) {
  std::size_t i = 0;
  int topics = 0;
  for (;;) {
    const std::size_t start = i;
    while (i < text.size() && topic_char(text[i])) ++i;
    if (i == start) return 0;  // an empty topic
    ++topics;
    if (i == text.size()) return 0;
    if (text[i] == ' ') return topics >= 2 ? i : 0;
    if (text[i] != ',') return 0;
    ++i;
  }
}

bool routeros(std::string_view text, Line& line) {
  const std::size_t end = topics_head(text);
  if (end == 0) return false;
  line.format = Format::routeros;
  line.topics = text.substr(0, end);
  line.app = line.topics->substr(0, line.topics->find(','));
  line.message = text.substr(end + 1);
  return true;
}

// Whether the text can start a time stamp: [A-Z], or a decimal digit, which
// may be any Unicode one (so every byte beyond ASCII goes to the match).
bool may_start_time(std::string_view text) {
  if (text.empty()) return false;
  const auto c = static_cast<unsigned char>(text[0]);
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80;
}

void tagged(std::string_view rest, Line& line) {
  line.format = Format::rfc3164;
  std::array<re2::StringPiece, 3> g;
  std::size_t end = 0;
  if (!match_head(tag_pattern(), rest, g, end)) {
    line.message = rest;
    return;
  }
  line.app = view(g[1]);
  if (g[2].data() != nullptr) line.procid = view(g[2]);
  line.message = rest.substr(end);
}

bool rfc3164(std::string_view rest, Line& line) {
  if (!may_start_time(rest)) return false;
  std::array<re2::StringPiece, 2> g;  // the head, the time stamp
  std::size_t end = 0;
  if (!match_head(rfc3164_pattern(), rest, g, end)) return false;
  // The host lies between the time stamp's closing space and the head's.
  const std::size_t host_start = static_cast<std::size_t>(g[1].end() - rest.data()) + 1;
  line.device_time = view(g[1]);
  line.hostname = rest.substr(host_start, end - 1 - host_start);
  const std::string_view after = rest.substr(end);
  if (!routeros(after, line)) tagged(after, line);
  return true;
}

}  // namespace

std::string_view format_name(Format f) noexcept {
  switch (f) {
    case Format::rfc5424: return "rfc5424";
    case Format::rfc3164: return "rfc3164";
    case Format::routeros: return "routeros";
    case Format::unparsed: break;
  }
  return "unparsed";
}

std::string_view severity_name(int severity) noexcept {
  static constexpr std::array<std::string_view, 8> kNames{"emerg",   "alert",  "crit", "err",
                                                          "warning", "notice", "info", "debug"};
  return kNames[static_cast<std::size_t>(severity) & 7];
}

Line parse(std::string_view input) {
  Line line;
  line.raw = trim_line_end(input);
  line.message = line.raw;

  // <PRI>: "^<([0-9]{1,3})>", read directly; it is a fixed ASCII form.
  const std::string_view raw = line.raw;
  if (raw.size() < 3 || raw[0] != '<') return line;
  std::size_t end = 1;
  int pri = 0;
  while (end < raw.size() && end <= 3 && raw[end] >= '0' && raw[end] <= '9') pri = pri * 10 + (raw[end++] - '0');
  if (end == 1 || end >= raw.size() || raw[end] != '>') return line;
  ++end;
  if (pri > 191) return line;
  line.facility = pri / 8;
  line.severity = pri % 8;
  const std::string_view rest = line.raw.substr(end);
  if (rfc5424(rest, line) || rfc3164(rest, line) || routeros(rest, line)) return line;
  line.message = rest;
  return line;
}

}  // namespace vn::syslog
