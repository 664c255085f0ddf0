// The basic URL parser's states from scheme start to path start.
#include "url/url.hpp"

#include <algorithm>

#include "common/utf8.hpp"

namespace vn::url {
namespace {

// Stands for the position past the last code point; every state has a branch that handles it.
constexpr char32_t kEnd = 0xFFFFFFFF;

bool is_alpha(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
char32_t lower(char32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// Leading and trailing C0 controls and spaces go; tabs and newlines go
// from everywhere.
std::u32string prepare(std::string_view input) {
  // Decoding first lets the trimming and removal work on code points: ' a<tab>b ' becomes 'ab'.
  std::u32string all;
  for (std::size_t pos = 0; pos < input.size();) all += utf8::next(input, pos);
  std::size_t begin = 0, end = all.size();
  while (begin < end && all[begin] <= 0x20) ++begin;
  while (end > begin && all[end - 1] <= 0x20) --end;
  std::u32string out;
  for (std::size_t i = begin; i < end; ++i) {
    if (all[i] != 0x09 && all[i] != 0x0A && all[i] != 0x0D) out += all[i];
  }
  return out;
}

bool is_windows_drive_letter(std::u32string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

std::string to_utf8(std::u32string_view s) {
  std::string out;
  for (const char32_t c : s) utf8::append(out, c);
  return out;
}

enum class State {
  scheme_start, scheme, special_authority_slashes, special_authority_ignore_slashes, path_or_authority,
  authority, host, port, file, file_slash, file_host, path_start
};

}  // namespace

bool is_special(std::string_view scheme) noexcept {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
         scheme == "file";
}

std::optional<uint16_t> default_port(std::string_view scheme) noexcept {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

std::optional<Url> parse(std::string_view raw) {
  const std::u32string input = prepare(raw);
  const long size = static_cast<long>(input.size());
  // Positions past the end read as kEnd; from clamps its start to the size, so from(size) is
  // empty.
  const auto at = [&](long i) { return i < size ? input[static_cast<std::size_t>(i)] : kEnd; };
  // The input from position i on, as UTF-8.
  const auto from = [&](long i) { return to_utf8(std::u32string_view(input).substr(static_cast<std::size_t>(std::min(i, size)))); };
  Url url;
  bool special = false;
  State state = State::scheme_start;
  std::u32string buffer;
  bool at_sign_seen = false, inside_brackets = false, password_token_seen = false;

  // Every state returns once the input is used up; states that step back
  // see the end again in their successor.
  for (long p = 0;; ++p) {
    // A state that decrements p has its successor read the same code point on the next turn, since
    // the loop's ++p undoes the step back.
    const char32_t c = at(p);
    switch (state) {
      case State::scheme_start:
        if (!is_alpha(c)) return std::nullopt;  // no scheme, and no base to lean on
        buffer += lower(c);
        state = State::scheme;
        break;

      case State::scheme:
        if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
          buffer += lower(c);
        } else if (c == ':') {
          url.scheme = to_utf8(buffer);
          buffer.clear();
          special = is_special(url.scheme);
          // After the colon, file goes to its own states and other special schemes to the slashes.
          // A non-special scheme followed by '/' consumes it and may still have an authority; any
          // other is an opaque path, such as 'x' in mailto:x.
          if (url.scheme == "file") {
            state = State::file;
          } else if (special) {
            state = State::special_authority_slashes;
          } else if (at(p + 1) == '/') {
            state = State::path_or_authority;
            ++p;
          } else {
            // An opaque path: nothing more can fail.
            url.rest = from(p + 1);
            return url;
          }
        } else {
          return std::nullopt;
        }
        break;

      case State::special_authority_slashes:
        state = State::special_authority_ignore_slashes;
        if (c == '/' && at(p + 1) == '/') {
          ++p;
        } else {
          --p;
        }
        break;

      case State::special_authority_ignore_slashes:
        if (c != '/' && c != '\\') {
          state = State::authority;
          --p;
        }
        break;

      case State::path_or_authority:
        // A second slash starts an authority; otherwise the path starts at the slash already read,
        // so foo:/x/y keeps /x/y.
        if (c == '/') {
          state = State::authority;
        } else {
          url.rest = from(p - 1);  // the one slash read already starts the path
          return url;
        }
        break;

      case State::authority:
        // Each '@' flushes the buffer into the credentials, and a later one first prepends %40 for
        // the earlier '@'. The first ':' ever seen switches to the password, so a:b@c@h gives
        // username a and password b%40c.
        if (c == '@') {
          if (at_sign_seen) buffer.insert(0, U"%40");
          at_sign_seen = true;
          for (const char32_t b : buffer) {
            if (b == ':' && !password_token_seen) {
              password_token_seen = true;
              continue;
            }
            utf8::append(password_token_seen ? url.password : url.username, b);
          }
          buffer.clear();
        } else if (c == kEnd || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          if (at_sign_seen && buffer.empty()) return std::nullopt;
          p -= static_cast<long>(buffer.size()) + 1;
          buffer.clear();
          state = State::host;
        } else {
          buffer += c;
        }
        break;

      case State::host:
        if (c == ':' && !inside_brackets) {
          if (buffer.empty()) return std::nullopt;
          auto host = parse_host(buffer, !special);
          if (!host) return std::nullopt;
          url.host = std::move(*host);
          buffer.clear();
          state = State::port;
        } else if (c == kEnd || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          --p;
          // Special schemes need a host; a non-special one may pass an empty buffer to parse_host.
          if (special && buffer.empty()) return std::nullopt;
          auto host = parse_host(buffer, !special);
          if (!host) return std::nullopt;
          url.host = std::move(*host);
          buffer.clear();
          state = State::path_start;
        } else {
          if (c == '[') inside_brackets = true;
          if (c == ']') inside_brackets = false;
          buffer += c;
        }
        break;

      case State::port:
        if (is_digit(c)) {
          buffer += c;
        } else if (c == kEnd || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          if (!buffer.empty()) {
            uint32_t port = 0;
            for (const char32_t d : buffer) {
              port = port * 10 + static_cast<uint32_t>(d - '0');
              if (port > 65535) return std::nullopt;
            }
            if (default_port(url.scheme) != port) url.port = static_cast<uint16_t>(port);
            buffer.clear();
          }
          state = State::path_start;
          --p;
        } else {
          return std::nullopt;
        }
        break;

      case State::file:
        // A file URL has a host even when none is written, so file:x gets an empty one.
        url.host = Host{};
        if (c == '/' || c == '\\') {
          state = State::file_slash;
        } else {
          url.rest = from(p);
          return url;
        }
        break;

      case State::file_slash:
        if (c == '/' || c == '\\') {
          state = State::file_host;
        } else {
          url.rest = from(p - 1);  // the one slash read already starts the path
          return url;
        }
        break;

      case State::file_host:
        if (c == kEnd || c == '/' || c == '\\' || c == '?' || c == '#') {
          --p;
          if (is_windows_drive_letter(buffer)) {
            // The "host" was a drive letter and belongs to the path.
            url.rest = to_utf8(buffer) + from(p + 1);
            return url;
          }
          if (!buffer.empty()) {
            auto host = parse_host(buffer, false);
            if (!host) return std::nullopt;
            if (host->kind == Host::Kind::domain && host->text == "localhost") host = Host{};
            url.host = std::move(*host);
          }
          state = State::path_start;
        } else {
          buffer += c;
        }
        break;

      case State::path_start:
        url.rest = from(p);
        return url;
    }
  }
}

}  // namespace vn::url
