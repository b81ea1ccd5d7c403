#pragma once
// The one JSON text form the system writes: keys in insertion order, ", " and ": " as
// separators, every character outside ASCII as a \uXXXX escape (surrogate pairs above the BMP).
#include <nlohmann/json.hpp>
#include <string>

namespace quelvane {

using Json = nlohmann::ordered_json;

// Writes `value` in the system's text form. Strings are read as UTF-8; a malformed byte
// sequence is written as U+FFFD instead of failing.
std::string to_json_text(const Json& value);

// Appends `text` as a quoted JSON string in the same form.
void append_json_string(std::string& out, std::string_view text);

}  // namespace quelvane
