// Content sniffing: fixed signatures first, then plain text.
#include "files/sniff.hpp"

#include <array>
#include <cstdint>

#include "common/utf8.hpp"
#include "common/white_space.hpp"
#include "files/byte_order.hpp"

namespace vn::files {
namespace {

bool allowed_text_char(char32_t c) noexcept {
  if (c == '\t' || c == '\n' || c == '\f' || c == '\r') return true;
  // Besides tab, line feed, form feed and carriage return, control characters (below 0x20, and
  // 0x7F to 0x9F) make data not plain text.
  return c >= 0x20 && !(c >= 0x7F && c <= 0x9F);
}

bool looks_like_markup(std::string_view text) noexcept {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t next = start;
    // Leading white space is skipped by whole decoded characters, so markup after blank lines or
    // other spaces is still found.
    if (!is_white_space(utf8::next(text, next))) break;
    start = next;
  }
  text.remove_prefix(start);
  // Only the start is compared, so a cut inside a character cannot matter;
  // the limit just bounds the work.
  std::array<char, 64> head{};
  const std::size_t n = text.size() < head.size() ? text.size() : head.size();
  for (std::size_t i = 0; i < n; ++i) {
    char c = text[i];
    // Only ASCII letters are lowered, which is all the tags need, so <HTML and <Svg match too.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    head[i] = c;
  }
  const std::string_view lowered(head.data(), n);
  for (std::string_view tag : {"<!doctype", "<html", "<svg", "<?xml"}) {
    if (lowered.substr(0, tag.size()) == tag) return true;
  }
  return false;
}

}  // namespace

bool is_plain_text(std::string_view data) noexcept {
  // A byte order mark is dropped first, so it counts neither as a character nor as something in
  // front of markup.
  if (starts_with_at(data, 0, "\xEF\xBB\xBF")) data.remove_prefix(3);
  std::size_t pos = 0;
  while (pos < data.size()) {
    const char32_t c = utf8::next(data, pos);
    if (c == utf8::kInvalid || !allowed_text_char(c)) return false;
  }
  return !looks_like_markup(data);
}

std::optional<Kind> sniff(std::string_view data) noexcept {
  if (data.size() >= 8 && starts_with_at(data, 0, "\x89PNG\r\n\x1A\n")) {
    return Kind{Format::png, "image", "image/png"};
  }
  if (data.size() >= 3 && starts_with_at(data, 0, "\xFF\xD8\xFF")) {
    return Kind{Format::jpeg, "image", "image/jpeg"};
  }
  if (data.size() >= 6 && (starts_with_at(data, 0, "GIF87a") || starts_with_at(data, 0, "GIF89a"))) {
    return Kind{Format::gif, "image", "image/gif"};
  }
  if (data.size() >= 12 && starts_with_at(data, 0, "RIFF") && starts_with_at(data, 8, "WEBP")) {
    return Kind{Format::webp, "image", "image/webp"};
  }
  if (data.size() >= 5 && starts_with_at(data, 0, "%PDF-")) {
    return Kind{Format::pdf, "pdf", "application/pdf"};
  }
  // Signatures are tested before text, so a text starting with %PDF- is a PDF; empty data passes
  // every text test and is text.
  if (is_plain_text(data)) return Kind{Format::text, "text", "text/plain; charset=utf-8"};
  return std::nullopt;
}

}  // namespace vn::files
