/*
 * Checks scan_message_type against a table of message texts, expecting the value of the top-level
 * "type" string or nothing. The cases cover nested objects and arrays that hold their own "type",
 * escaped quotes and a trailing backslash inside strings, a 200000-character payload before the
 * key, scalar values of every kind, non-string and escaped type values, a non-object root, and
 * truncated, empty or non-JSON input.
 */
#include "server/frame_scan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quelvane::server {
namespace {

TEST(FrameScan, FindsTheTopLevelTypeOnly) {
  // The long payload comes before the key, so the scanner has to walk past a large string value to
  // find "type".
  const std::string big(200000, 'A');
  struct Case {
    std::string text;
    std::optional<std::string> type;
  };
  const std::vector<Case> cases = {
      {R"({"type": "leave"})", "leave"},
      {R"(  {  "type"  :  "mouse" , "x": 1})", "mouse"},
      {R"({"data": ")" + big + R"(", "type": "screen_data"})", "screen_data"},
      {R"({"a": {"type": "inner"}, "b": [1, {"type": "x"}], "type": "outer"})", "outer"},
      {R"({"s": "quote \" and \\", "type": "after_escape"})", "after_escape"},
      {R"({"s": "ends with backslash \\", "type": "t"})", "t"},
      {R"({"n": -1.5e3, "t": true, "z": null, "type": "scalars"})", "scalars"},
      {R"({"nested": "{\"type\": \"fake\"}", "x": 1})", std::nullopt},
      {R"({"type": 5})", std::nullopt},
      {R"({"type": "le\u0061ve"})", std::nullopt},
      {R"(["type", "leave"])", std::nullopt},
      {R"({})", std::nullopt},
      {R"({"type")", std::nullopt},
      {R"({"data": "unterminated)", std::nullopt},
      {"", std::nullopt},
      {"not json", std::nullopt},
  };
  for (const auto& c : cases) {
    // Only the first 80 characters go into the trace, so the 200000-character case does not flood
    // a failure report.
    SCOPED_TRACE(c.text.substr(0, 80));
    auto got = scan_message_type(c.text);
    // The found value is copied into a std::string, so both an absent and a present result can be
    // compared directly with the expected optional<string>.
    EXPECT_EQ(got ? std::optional<std::string>(std::string(*got)) : std::nullopt, c.type);
  }
}

}  // namespace
}  // namespace quelvane::server
