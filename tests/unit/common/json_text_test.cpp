#include "common/json_text.h"

#include <gtest/gtest.h>

namespace quelvane {
namespace {

struct Case {
    const char* name;
    Json value;
    std::string expected;
};

// Lets gtest print a failing Case by its name instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class JsonTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(JsonTextTest, WritesTheSystemsTextForm) {
    EXPECT_EQ(to_json_text(GetParam().value), GetParam().expected);
}

// The keys go in out of alphabetical order, so the expected text matches only if Json keeps
// insertion order.
Json ordered_record() {
    Json j;
    j["type"] = "mouse";
    j["x"] = 0.5;
    j["action"] = "move";
    j["a"] = 1;
    return j;
}

// The name generator uses each Case's name, so names must be unique and made only of letters,
// digits and underscores. The numbers case expects 1e-7 written as 1e-07, with a two-digit
// exponent.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonTextTest,
    ::testing::Values(
        Case{"insertion_order_and_separators", ordered_record(),
             R"({"type": "mouse", "x": 0.5, "action": "move", "a": 1})"},
        Case{"quotes_and_backslashes", Json("say \"hi\" C:\\tmp\\"),
             R"("say \"hi\" C:\\tmp\\")"},
        Case{"control_characters", Json(std::string("a\nb\r\tc\b\f\x01\x1f", 10)),
             R"("a\nb\r\tc\b\f\u0001\u001f")"},
        Case{"latin_letter_as_escape", Json("g\xC3\xBC" "n"), R"("g\u00fcn")"},
        Case{"turkish_letters", Json("A\xC3\xA7 \xC4\xB1\xC5\x9F"), R"("A\u00e7 \u0131\u015f")"},
        Case{"emoji_as_surrogate_pair", Json("\xF0\x9F\x98\x80"), R"("\ud83d\ude00")"},
        Case{"malformed_utf8_replaced", Json("x\xC3" "y\xFF"), R"("x\ufffdy\ufffd")"},
        Case{"slash_and_del_unescaped", Json("a/b\x7F"), "\"a/b\x7F\""},
        Case{"nested", Json::parse(R"({"a": [1, {"b": [true, false, null]}, []], "c": {}})"),
             R"({"a": [1, {"b": [true, false, null]}, []], "c": {}})"},
        Case{"numbers", Json::parse(R"([0, -7, 1.5, 1e-7, 12345678901234])"),
             R"([0, -7, 1.5, 1e-07, 12345678901234])"},
        Case{"empty_string_key", Json{{"", ""}}, R"({"": ""})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonTextRoundTrip, ParsesBackToTheSameValue) {
    Json original = Json::parse(R"({"s": "\u00fc\ud83d\ude00\"\\\n", "n": [1, 2.25, -3], "o": {"k": null}})");
    // The escaped text must parse back to an equal value, so every escape has to decode to the
    // original character.
    EXPECT_EQ(Json::parse(to_json_text(original)), original);
}

TEST(JsonTextAppend, AppendsWithoutTouchingExistingText) {
    std::string out = "prefix:";
    append_json_string(out, "\xC3\xBC");
    EXPECT_EQ(out, R"(prefix:"\u00fc")");
}

}  // namespace
}  // namespace quelvane
