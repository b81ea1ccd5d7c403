#pragma once
// Reads the top-level "type" of a room message without parsing the rest: a relayed frame is
// forwarded as the exact bytes received, so only routing needs to look inside.
#include <optional>
#include <string_view>

namespace quelvane::server {

// The value of the top-level key "type" when the text is a JSON object whose "type" is a
// string without escapes; nothing otherwise (also for malformed text met before the key).
std::optional<std::string_view> scan_message_type(std::string_view text);

}  // namespace quelvane::server
