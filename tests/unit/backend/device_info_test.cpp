/*
 * Tests the device identity helpers: naming and platform rules, the shape and stability of
 * machine_id, and the multicast bit that separates a random node id from a hardware address.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "backend/device_info.h"

namespace quelvane {
namespace {

// The given name wins, then the host name, and a fixed fallback text is used when both are empty
// or null.
TEST(DeviceInfo, DeviceNameRules) {
    EXPECT_EQ(device_name_from("OFIS-PC", "linuxbox"), "OFIS-PC");
    EXPECT_EQ(device_name_from("", "linuxbox"), "linuxbox");
    EXPECT_EQ(device_name_from(nullptr, "linuxbox"), "linuxbox");
    EXPECT_EQ(device_name_from("", ""), "Bilinmeyen Cihaz");
}

TEST(DeviceInfo, PlatformRules) {
    EXPECT_EQ(platform_from("Windows", "10"), "Windows 10");
    // An empty version drops the joining space, and two empty parts give an empty string.
    EXPECT_EQ(platform_from("Linux", ""), "Linux");
    EXPECT_EQ(platform_from("", ""), "");
}

TEST(DeviceInfo, MachineIdIsAStable48BitDecimal) {
    const DeviceInfo first = get_local_device_info();
    const DeviceInfo second = get_local_device_info();
    EXPECT_EQ(first.machine_id, second.machine_id);
    ASSERT_FALSE(first.machine_id.empty());
    // 2^48 - 1 = 281474976710655 has 15 digits, hence the length bound.
    EXPECT_LE(first.machine_id.size(), 15u);
    EXPECT_TRUE(std::all_of(first.machine_id.begin(), first.machine_id.end(), ::isdigit));
    EXPECT_TRUE(first.machine_id == "0" || first.machine_id[0] != '0');
    EXPECT_LT(std::stoull(first.machine_id), 1ull << 48);
    EXPECT_FALSE(first.platform.empty());
    // dump() writes no spaces and keeps the key order machine_id, device_name, platform.
    EXPECT_EQ(first.to_json().dump(), R"({"machine_id":")" + first.machine_id + R"(","device_name":")" +
                                          first.device_name + R"(","platform":")" + first.platform + "\"}");
}

TEST(DeviceInfo, RandomFallbackIsMulticastAndDrawnOnce) {
    const auto id = random_node_id();
    EXPECT_EQ(id, random_node_id());
    EXPECT_LT(id, 1ull << 48);
    // Bit 40 is the lowest bit of the top octet of a 48-bit value, the multicast bit of a MAC
    // address.
    EXPECT_TRUE((id >> 40) & 1) << "multicast bit of the first octet";
}

TEST(DeviceInfo, HardwareAddressIsNotMulticast) {
    // The test is skipped when no hardware address is found. A found address must be non-zero and
    // have the multicast bit clear, so it can never be mistaken for the random fallback.
    if (const auto mac = system_hardware_address()) {
        EXPECT_FALSE((*mac >> 40) & 1);
        EXPECT_NE(*mac, 0u);
    }
}

}  // namespace
}  // namespace quelvane
