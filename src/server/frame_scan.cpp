/*
 * Scans the text of a JSON object just far enough to find its top-level type key, without building
 * any values. A small cursor class skips whitespace, matches single characters, finds the end of a
 * string by jumping from quote to quote, and skips other values by counting brackets.
 * scan_message_type walks the key/value pairs with it and stops at the first unescaped key named
 * type.
 */
#include "server/frame_scan.h"

#include <cstring>

namespace quelvane::server {
namespace {

class Scanner {
 public:
  explicit Scanner(std::string_view t) : t_(t) {}

  void ws() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) ++i_;
  }
  bool eat(char c) {
    ws();
    if (i_ < t_.size() && t_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  // A string starting at the current quote; `raw` gets its body when it has no escapes.
  bool string(std::string_view* raw, bool* escaped) {
    if (!eat('"')) return false;
    std::size_t start = i_;
    *escaped = false;
    while (true) {
      // memchr-style skipping keeps long base64 payloads cheap.
      const char* base = t_.data() + i_;
      std::size_t left = t_.size() - i_;
      const void* q = std::memchr(base, '"', left);
      if (q == nullptr) return false;
      std::size_t quote = i_ + static_cast<std::size_t>(static_cast<const char*>(q) - base);
      std::size_t backslashes = 0;
      for (std::size_t k = quote; k > start && t_[k - 1] == '\\'; --k) ++backslashes;
      // Any backslash in the scanned span marks the string as escaped, so its raw body is never
      // taken as a plain key or type.
      if (std::memchr(base, '\\', quote - i_) != nullptr) *escaped = true;
      i_ = quote + 1;
      if (backslashes % 2 == 0) break;
    }
    if (raw != nullptr) *raw = t_.substr(start, i_ - 1 - start);
    return true;
  }
  // Skips any value: strings, nested containers and scalars.
  bool skip_value() {
    ws();
    if (i_ >= t_.size()) return false;
    char c = t_[i_];
    if (c == '"') {
      bool esc = false;
      return string(nullptr, &esc);
    }
    if (c == '{' || c == '[') {
      // The depth count ignores which kind of bracket closes which, and strings are skipped whole
      // so brackets inside them do not count. For example, {"a":[1]} reaches depth 2 at the [ and
      // returns after the final }.
      int depth = 0;
      while (i_ < t_.size()) {
        char d = t_[i_];
        if (d == '"') {
          bool esc = false;
          if (!string(nullptr, &esc)) return false;
          continue;
        }
        if (d == '{' || d == '[') ++depth;
        if (d == '}' || d == ']') {
          if (--depth == 0) {
            ++i_;
            return true;
          }
        }
        ++i_;
      }
      return false;
    }
    // Scalars such as numbers, true, false and null are consumed up to the next delimiter or
    // whitespace without checking their spelling; an empty run fails.
    std::size_t start = i_;
    while (i_ < t_.size() && t_[i_] != ',' && t_[i_] != '}' && t_[i_] != ']' && t_[i_] != ' ' && t_[i_] != '\n' &&
           t_[i_] != '\t' && t_[i_] != '\r') {
      ++i_;
    }
    return i_ > start;
  }

 private:
  std::string_view t_;
  std::size_t i_ = 0;
};

}  // namespace

std::optional<std::string_view> scan_message_type(std::string_view text) {
  Scanner s(text);
  if (!s.eat('{')) return std::nullopt;
  // An empty object has no type.
  if (s.eat('}')) return std::nullopt;
  while (true) {
    std::string_view key;
    bool escaped = false;
    if (!s.string(&key, &escaped) || !s.eat(':')) return std::nullopt;
    // A key written with escapes never matches, even if it would decode to type.
    if (!escaped && key == "type") {
      std::string_view value;
      // The returned view points into text, so it stays valid only while the caller keeps that
      // buffer alive.
      if (!s.string(&value, &escaped) || escaped) return std::nullopt;
      return value;
    }
    if (!s.skip_value()) return std::nullopt;
    // After a value, anything other than a comma ends the scan with nothing, including the closing
    // brace.
    if (s.eat(',')) continue;
    return std::nullopt;
  }
}

}  // namespace quelvane::server
