#pragma once
// Log lines on stderr. Callers never pass passwords, tokens or message contents.
#include <string_view>

#include "server/settings.h"

namespace quelvane::server {

void set_log_level(LogLevel level);
void log(LogLevel level, std::string_view text);
inline void log_info(std::string_view text) { log(LogLevel::info, text); }
inline void log_warn(std::string_view text) { log(LogLevel::warn, text); }
inline void log_debug(std::string_view text) { log(LogLevel::debug, text); }
inline void log_error(std::string_view text) { log(LogLevel::error, text); }

}  // namespace quelvane::server
