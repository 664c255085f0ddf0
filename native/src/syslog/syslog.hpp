// Parsing one syslog line in RFC 5424, RFC 3164 or MikroTik RouterOS form
// into the fields of the platform's syslog record. Never fails: a line that
// fits no form comes back "unparsed" with its text as the message.
#pragma once
#include <optional>
#include <string_view>

namespace vn::syslog {

enum class Format { rfc5424, rfc3164, routeros, unparsed };
std::string_view format_name(Format f) noexcept;
// "emerg" ... "debug" for PRI modulo 8.
std::string_view severity_name(int severity) noexcept;

// Every text is a view into the parsed line.
struct Line {
  std::string_view raw;
  Format format = Format::unparsed;
  std::optional<int> facility;
  std::optional<int> severity;
  std::optional<std::string_view> device_time;
  std::optional<std::string_view> hostname;
  std::optional<std::string_view> app;
  std::string_view message;
  std::optional<std::string_view> topics;  // RouterOS topics as written, comma-separated
  std::optional<std::string_view> procid;
  std::optional<std::string_view> msgid;
  std::optional<std::string_view> structured_data;
};

// `line` must be well-formed UTF-8; the result refers into it.
Line parse(std::string_view line);

}  // namespace vn::syslog
