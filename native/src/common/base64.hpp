// RFC 4648 base64 (standard, padded), base64url (unpadded) and base32
// (unpadded), with strict decoders: any other character, an impossible
// length or non-zero unused trailing bits refuse.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vn::base64 {

std::string encode_std(std::string_view bytes);  // with "=" padding
std::string encode_url(std::string_view bytes);  // URL-safe, no padding
std::optional<std::string> decode_std(std::string_view text);
std::optional<std::string> decode_url(std::string_view text);

}  // namespace vn::base64

namespace vn::base32 {

std::string encode(std::string_view bytes);  // A-Z 2-7, no padding
// Reads upper-case unpadded base32 strictly.
std::optional<std::string> decode(std::string_view text);

}  // namespace vn::base32
