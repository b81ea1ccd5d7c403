/*
 * Standard padded Base64 encoding and strict decoding. Encoding writes straight into the caller's
 * string, and decoding rejects any text that does not map to exactly one byte sequence.
 */
#include "common/base64.h"

#include <array>
#include <cstdint>

namespace quelvane {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps every byte to its 6-bit value, or to -1 for bytes outside the alphabet, '=' included.
constexpr std::array<int8_t, 256> make_decode_table() {
    std::array<int8_t, 256> table{};
    for (auto& v : table) v = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr auto kDecode = make_decode_table();

}  // namespace

void base64_append(std::string& out, std::string_view bytes) {
    const size_t start = out.size();
    // The output grows by four characters per started group of three bytes: 5 bytes need (5+2)/3*4
    // = 8 characters.
    out.resize(start + (bytes.size() + 2) / 3 * 4);
    char* dst = out.data() + start;
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes form 24 bits, which are read out below as four 6-bit alphabet indices from
        // the high end.
        const uint32_t v = (uint32_t{src[i]} << 16) | (uint32_t{src[i + 1]} << 8) | src[i + 2];
        *dst++ = kAlphabet[(v >> 18) & 63];
        *dst++ = kAlphabet[(v >> 12) & 63];
        *dst++ = kAlphabet[(v >> 6) & 63];
        *dst++ = kAlphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    // One leftover byte gives two characters and "=="; two leftover bytes give three characters
    // and "=".
    if (rest == 1) {
        const uint32_t v = uint32_t{src[i]} << 16;
        *dst++ = kAlphabet[(v >> 18) & 63];
        *dst++ = kAlphabet[(v >> 12) & 63];
        *dst++ = '=';
        *dst++ = '=';
    } else if (rest == 2) {
        const uint32_t v = (uint32_t{src[i]} << 16) | (uint32_t{src[i + 1]} << 8);
        *dst++ = kAlphabet[(v >> 18) & 63];
        *dst++ = kAlphabet[(v >> 12) & 63];
        *dst++ = kAlphabet[(v >> 6) & 63];
        *dst++ = '=';
    }
}

std::string base64_encode(std::string_view bytes) {
    std::string out;
    base64_append(out, bytes);
    return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    if (text.empty()) return out;
    size_t pad = 0;
    // Only the last group may hold padding; the size is a nonzero multiple of 4 here, so text[size
    // - 2] exists.
    if (text.back() == '=') pad = (text[text.size() - 2] == '=') ? 2 : 1;
    // Each group of four characters gives three bytes, less the padding: 8 characters ending in
    // one "=" give 5 bytes.
    out.resize(text.size() / 4 * 3 - pad);
    char* dst = out.data();
    const size_t full = text.size() - (pad ? 4 : 0);
    for (size_t i = 0; i < full; i += 4) {
        const int a = kDecode[static_cast<unsigned char>(text[i])];
        const int b = kDecode[static_cast<unsigned char>(text[i + 1])];
        const int c = kDecode[static_cast<unsigned char>(text[i + 2])];
        const int d = kDecode[static_cast<unsigned char>(text[i + 3])];
        // Any -1 from the table makes the OR negative, so a single test rejects the whole group.
        if ((a | b | c | d) < 0) return std::nullopt;
        const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | uint32_t(d);
        *dst++ = static_cast<char>(v >> 16);
        *dst++ = static_cast<char>(v >> 8);
        *dst++ = static_cast<char>(v);
    }
    if (pad) {
        const size_t i = full;
        const int a = kDecode[static_cast<unsigned char>(text[i])];
        const int b = kDecode[static_cast<unsigned char>(text[i + 1])];
        // With two padding characters the third character is '=' and is not looked up.
        const int c = pad == 1 ? kDecode[static_cast<unsigned char>(text[i + 2])] : 0;
        if ((a | b | c) < 0) return std::nullopt;
        const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6);
        // Bits below the last whole byte must be zero, or two texts would decode alike.
        if (pad == 2 && (v & 0xFFFF) != 0) return std::nullopt;
        if (pad == 1 && (v & 0xFF) != 0) return std::nullopt;
        *dst++ = static_cast<char>(v >> 16);
        if (pad == 1) *dst++ = static_cast<char>(v >> 8);
    }
    return out;
}

}  // namespace quelvane
