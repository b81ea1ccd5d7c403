/*
 * Writes UTC-timestamped log lines to stderr and drops lines below a level that any thread can
 * change at any time.
 */
#include "server/log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace quelvane::server {
namespace {
std::atomic<int> g_level{static_cast<int>(LogLevel::info)};
std::mutex g_mutex;
const char* names[] = {"debug", "info", "warn", "error"};
}  // namespace

void set_log_level(LogLevel level) { g_level.store(static_cast<int>(level)); }

void log(LogLevel level, std::string_view text) {
  // Filters before formatting, so a suppressed line costs only an atomic load; `names` is indexed
  // by the level's integer value.
  if (static_cast<int>(level) < g_level.load()) return;
  auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
  std::string line = std::string(stamp) + " " + names[static_cast<int>(level)] + " " + std::string(text) + "\n";
  // The line is complete before the lock is taken, so one fwrite per line under the mutex keeps
  // lines from different threads whole.
  std::lock_guard lock(g_mutex);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace quelvane::server
