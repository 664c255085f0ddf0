// Telling what an uploaded file is from its bytes alone: the accepted
// kinds, tested in a fixed order.
#pragma once
#include <optional>
#include <string_view>

namespace vn::files {

enum class Format { png, jpeg, gif, webp, pdf, text };

struct Kind {
  Format format;
  std::string_view kind;        // "image", "pdf" or "text"
  std::string_view media_type;  // such as "image/png"
};

// The kind of the bytes, or nullopt when no accepted kind matches.
std::optional<Kind> sniff(std::string_view data) noexcept;

// Plain UTF-8 text without control characters that does not look like markup.
bool is_plain_text(std::string_view data) noexcept;

}  // namespace vn::files
