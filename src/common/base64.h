#pragma once
// Base64 of RFC 4648: standard alphabet, padded, no line breaks.
#include <optional>
#include <string>
#include <string_view>

namespace quelvane {

std::string base64_encode(std::string_view bytes);

// Appends the encoding of `bytes` to `out` (no intermediate copy for large payloads).
void base64_append(std::string& out, std::string_view bytes);

// Decodes padded base64. Returns nothing for input that is not: a length that is not a
// multiple of 4, a character outside the alphabet, padding anywhere but the end, or
// non-zero bits left over before the padding.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace quelvane
