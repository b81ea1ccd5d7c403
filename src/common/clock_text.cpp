/*
 * Formats a time point as local 24-hour "HH:MM:SS" using the reentrant POSIX localtime_r; a failed
 * strftime yields an empty string.
 */
#include "common/clock_text.h"

#include <ctime>

namespace quelvane {

std::string local_hms(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[16];
    const size_t n = std::strftime(buf, sizeof buf, "%H:%M:%S", &local);
    return std::string(buf, n);
}

}  // namespace quelvane
