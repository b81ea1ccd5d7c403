/*
 * Keeps per-key failure counts under one mutex. A key's window starts at its first failure. After
 * the window passes, the entry is reset or forgotten by blocked, by the next failure or by
 * pruning.
 */
#include "server/rate_limiter.h"

namespace quelvane::server {

bool RateLimiter::blocked(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return false;
  if (Clock::now() - it->second.window_start >= window_) {
    entries_.erase(it);
    return false;
  }
  // With a limit of 5, the fifth failure in a window blocks the key until that window, counted
  // from the first failure, ends.
  return it->second.failures >= limit_;
}

void RateLimiter::fail(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto now = Clock::now();
  // Bounds memory under a flood of distinct keys.
  if (entries_.size() > 100000) prune(now);
  auto& entry = entries_[key];
  if (entry.failures == 0 || now - entry.window_start >= window_) {
    entry.failures = 0;
    entry.window_start = now;
  }
  ++entry.failures;
}

void RateLimiter::clear(const std::string& key) {
  std::lock_guard lock(mutex_);
  entries_.erase(key);
}

// The caller holds mutex_. Only entries whose window has passed are removed, so a flood of live
// keys can stay above the threshold.
void RateLimiter::prune(Clock::time_point now) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    it = (now - it->second.window_start >= window_) ? entries_.erase(it) : std::next(it);
  }
}

}  // namespace quelvane::server
