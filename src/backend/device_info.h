#pragma once
// The device info record a client sends in its hello. No network; quick; any thread
// (the client calls it on the UI thread).
#include <cstdint>
#include <optional>
#include <string>

#include "common/json_text.h"

namespace quelvane {

struct DeviceInfo {
    std::string machine_id;   // 48-bit hardware address in decimal, no leading zeros
    std::string device_name;
    std::string platform;     // "{system} {release}", trimmed

    // {machine_id, device_name, platform} in this order: the hello payload.
    Json to_json() const;
};

DeviceInfo get_local_device_info();

// The rules behind get_local_device_info, separated so they can be checked on their own.
// `computername` is null when the variable is absent.
std::string device_name_from(const char* computername, const std::string& host_name);
std::string platform_from(const std::string& system, const std::string& release);
// First usable hardware address from the system; nothing when there is none.
std::optional<std::uint64_t> system_hardware_address();
// Random 48-bit number with the multicast bit set, drawn once per process.
std::uint64_t random_node_id();

}  // namespace quelvane
