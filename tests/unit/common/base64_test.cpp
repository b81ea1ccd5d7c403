#include "common/base64.h"

#include <gtest/gtest.h>

#include <random>

namespace quelvane {
namespace {

// RFC 4648 section 10 test vectors.
TEST(Base64, EncodesTheRfcVectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, coded] : vectors) {
        EXPECT_EQ(base64_encode(plain), coded) << plain;
        EXPECT_EQ(base64_decode(coded), std::optional<std::string>(plain)) << coded;
    }
}

TEST(Base64, RoundTripsEveryByteValueAndLength) {
    std::mt19937 rng(7);
    for (size_t len = 0; len < 70; ++len) {
        std::string bytes(len, '\0');
        for (auto& b : bytes) b = static_cast<char>(rng());
        const auto coded = base64_encode(bytes);
        EXPECT_EQ(coded.find('\n'), std::string::npos);
        EXPECT_EQ(base64_decode(coded), std::optional<std::string>(bytes)) << len;
    }
}

TEST(Base64, RejectsBadInput) {
    const char* bad[] = {
        "Zg=",       // length not a multiple of 4
        "Zg",        // unpadded
        "Z===",      // too much padding
        "====",      // padding only
        "Zm9v\n",    // line break
        "Zm 9",      // blank
        "Zm9-",      // url-safe alphabet
        "Zg==Zm9v",  // padding in the middle
        "Zh==",      // stray bits before padding
        "Zm9=",      // stray bits before single padding
        "=m9v",      // padding first
    };
    for (const char* text : bad) {
        EXPECT_FALSE(base64_decode(text).has_value()) << text;
    }
}

TEST(Base64, AppendKeepsThePrefix) {
    std::string out = "data:";
    base64_append(out, "foobar");
    EXPECT_EQ(out, "data:Zm9vYmFy");
}

}  // namespace
}  // namespace quelvane
