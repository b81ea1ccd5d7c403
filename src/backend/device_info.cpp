/*
 * Collects the local device record. The name comes from COMPUTERNAME or the host name, the
 * platform from uname, and the machine id from the first usable interface address under
 * /sys/class/net, or else from a per-process random 48-bit number. Interfaces are scanned in
 * sorted name order. Loopback, zero and multicast addresses are skipped, and universally
 * administered addresses win over locally administered ones.
 */
#include "backend/device_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace quelvane {
namespace {

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// "aa:bb:cc:dd:ee:ff" -> 48-bit number; nothing for any other form.
std::optional<std::uint64_t> parse_mac(const std::string& text) {
    // 17 characters: six hex pairs joined by five colons.
    if (text.size() != 17) return std::nullopt;
    std::uint64_t value = 0;
    for (size_t i = 0; i < 17; ++i) {
        const char c = text[i];
        // Positions 2, 5, 8, 11 and 14 must be colons.
        if (i % 3 == 2) {
            if (c != ':') return std::nullopt;
            continue;
        }
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        // Each hex digit adds four bits; for example, "00:00:00:00:01:0a" gives 266.
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return value;
}

std::string host_name() {
    char buffer[256] = {0};
    // Passing one byte less than the buffer leaves its zeroed last byte as a terminator even for a
    // truncated name; failure gives "".
    if (gethostname(buffer, sizeof buffer - 1) != 0) return "";
    return buffer;
}

}  // namespace

Json DeviceInfo::to_json() const {
    Json record = Json::object();
    record["machine_id"] = machine_id;
    record["device_name"] = device_name;
    record["platform"] = platform;
    return record;
}

std::string device_name_from(const char* computername, const std::string& host) {
    // An empty COMPUTERNAME falls through to the host name.
    if (computername && computername[0]) return computername;
    if (!host.empty()) return host;
    return "Bilinmeyen Cihaz";
}

std::string platform_from(const std::string& system, const std::string& release) {
    // Trimming drops the joining space when a part is empty: for example, ("Linux", "") gives
    // "Linux".
    return trim(system + " " + release);
}

std::optional<std::uint64_t> system_hardware_address() {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overload means a missing or unreadable directory yields no names instead of
    // throwing.
    for (const auto& entry : fs::directory_iterator("/sys/class/net", ec)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());  // a stable choice across calls and starts
    std::optional<std::uint64_t> locally_administered;
    for (const auto& name : names) {
        if (name == "lo") continue;
        std::ifstream in("/sys/class/net/" + name + "/address");
        std::string line;
        std::getline(in, line);
        const auto mac = parse_mac(trim(line));
        if (!mac || *mac == 0) continue;
        // The top 8 of the 48 bits form the first octet: bit 0 marks multicast and bit 1 marks a
        // locally administered address.
        const auto first_octet = static_cast<unsigned>(*mac >> 40);
        if (first_octet & 0x01) continue;  // multicast: not a device's own address
        if (!(first_octet & 0x02)) return mac;  // universally administered: best
        if (!locally_administered) locally_administered = mac;
    }
    return locally_administered;
}

std::uint64_t random_node_id() {
    static const std::uint64_t id = [] {
        std::random_device device;
        const std::uint64_t high = device();
        const std::uint64_t low = device();
        // Two draws are combined and masked to 48 bits.
        const std::uint64_t value = ((high << 32) | low) & 0xFFFFFFFFFFFFull;
        // With the multicast bit set, the id can never equal an address that
        // system_hardware_address returns, since it skips multicast addresses.
        return value | (1ull << 40);  // multicast bit of the first octet (RFC 4122, 4.5)
    }();
    return id;
}

DeviceInfo get_local_device_info() {
    DeviceInfo info;
    info.device_name = device_name_from(std::getenv("COMPUTERNAME"), host_name());
    // value_or evaluates random_node_id even when an address exists, but that value is fixed per
    // process; std::to_string writes decimal without leading zeros.
    info.machine_id = std::to_string(system_hardware_address().value_or(random_node_id()));
    struct utsname names {};
    // If uname fails, the platform stays "".
    if (uname(&names) == 0) info.platform = platform_from(names.sysname, names.release);
    return info;
}

}  // namespace quelvane
