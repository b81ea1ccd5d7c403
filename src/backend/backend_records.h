#pragma once
// Typed views of the backend's answers, with the defaults the readers apply to absent keys.
// Pure functions; any thread. Keys not listed are ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/json_text.h"

namespace quelvane {

struct PlanLimits {
    std::int64_t max_secs = 0;        // 0 or less: unlimited
    std::int64_t max_concurrent = 1;
    bool file_transfer = false;
};

struct UserInfo {
    std::string email;                // "" when absent
    std::string plan = "free";
    PlanLimits limits;
};

struct RoomCreation {
    std::string room_code;            // required
    std::string plan = "free";
};

struct DeviceHistoryRecord {
    std::string device_name = "-";
    std::string platform = "-";
    std::string last_seen_at;         // "" when absent or null
    std::int64_t session_count = 0;
};

UserInfo read_user_info(const Json& answer);
// The login answer's `access_token`; nothing when absent or not text (a failed sign-in).
std::optional<std::string> read_access_token(const Json& answer);
// Nothing when `room_code` is absent or not text.
std::optional<RoomCreation> read_room_creation(const Json& answer);
// Entries that are not objects are skipped; a non-list gives an empty list.
std::vector<DeviceHistoryRecord> read_device_history(const Json& answer);

}  // namespace quelvane
