/*
 * Turns backend JSON answers into typed records. Each reader checks types before reading and falls
 * back to defaults, so a malformed answer yields default fields, nothing or an empty list.
 */
#include "backend/backend_records.h"

namespace quelvane {
namespace {

// A key that is present but not a string, such as null or 5, counts as absent and gives the
// fallback.
std::string text_or(const Json& object, const char* key, std::string fallback) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

std::int64_t whole_or(const Json& object, const char* key, std::int64_t fallback) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return fallback;
    // Floats are truncated toward zero: for example, 3.9 gives 3 and -2.5 gives -2.
    return it->is_number_float() ? static_cast<std::int64_t>(it->get<double>()) : it->get<std::int64_t>();
}

}  // namespace

UserInfo read_user_info(const Json& answer) {
    UserInfo info;
    if (!answer.is_object()) return info;
    info.email = text_or(answer, "email", "");
    info.plan = text_or(answer, "plan", "free");
    const auto limits = answer.find("limits");
    // Without a "limits" object, the PlanLimits defaults of 0, 1 and false stay.
    if (limits != answer.end() && limits->is_object()) {
        info.limits.max_secs = whole_or(*limits, "max_secs", 0);
        info.limits.max_concurrent = whole_or(*limits, "max_concurrent", 1);
        const auto ft = limits->find("file_transfer");
        // Only a JSON true turns file transfer on; "true" or 1 leave it false.
        info.limits.file_transfer = ft != limits->end() && ft->is_boolean() && ft->get<bool>();
    }
    return info;
}

std::optional<std::string> read_access_token(const Json& answer) {
    if (!answer.is_object()) return std::nullopt;
    const auto it = answer.find("access_token");
    if (it == answer.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<RoomCreation> read_room_creation(const Json& answer) {
    if (!answer.is_object()) return std::nullopt;
    const auto code = answer.find("room_code");
    if (code == answer.end() || !code->is_string()) return std::nullopt;
    return RoomCreation{code->get<std::string>(), text_or(answer, "plan", "free")};
}

std::vector<DeviceHistoryRecord> read_device_history(const Json& answer) {
    std::vector<DeviceHistoryRecord> records;
    if (!answer.is_array()) return records;
    for (const auto& entry : answer) {
        if (!entry.is_object()) continue;
        // Fields follow DeviceHistoryRecord's order: name, platform, last seen, count. A null
        // last_seen_at gives "".
        records.push_back({text_or(entry, "device_name", "-"), text_or(entry, "platform", "-"),
                           text_or(entry, "last_seen_at", ""), whole_or(entry, "session_count", 0)});
    }
    return records;
}

}  // namespace quelvane
