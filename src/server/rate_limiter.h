#pragma once
// Counts failures per key in a fixed window; a key over its limit is blocked until the
// window ends. Thread-safe.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace quelvane::server {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimiter(int limit, std::chrono::seconds window) : limit_(limit), window_(window) {}

  bool blocked(const std::string& key);
  void fail(const std::string& key);
  void clear(const std::string& key);

 private:
  struct Entry {
    int failures = 0;
    Clock::time_point window_start;
  };
  void prune(Clock::time_point now);

  const int limit_;
  const std::chrono::seconds window_;
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace quelvane::server
