#pragma once
#include <chrono>
#include <string>

namespace quelvane {

// Local wall-clock time as "HH:MM:SS" (24-hour clock).
std::string local_hms(std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

}  // namespace quelvane
