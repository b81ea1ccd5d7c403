#include "backend/ws_address.h"

#include <algorithm>

namespace quelvane {

std::optional<WsAddress> parse_ws_address(const std::string& url) {
    WsAddress address;
    std::string rest;
    if (url.rfind("ws://", 0) == 0) {
        rest = url.substr(5);
    } else if (url.rfind("wss://", 0) == 0) {
        address.tls = true;
        rest = url.substr(6);
    } else {
        return std::nullopt;
    }
    const auto slash = rest.find_first_of("/?");
    const std::string authority = rest.substr(0, slash);
    address.target = slash == std::string::npos ? "/" : rest.substr(slash);
    if (address.target[0] == '?') address.target.insert(0, "/");
    // Addresses carrying user info before '@' are rejected.
    if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
    address.host_header = authority;

    std::string port;
    // "[::1]:9000" gives host "::1" and port "9000"; anything after ']' other than ":port" is
    // rejected.
    if (authority[0] == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        address.host = authority.substr(1, close - 1);
        const std::string after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return std::nullopt;
            port = after.substr(1);
        }
    } else {
        // "h:8080" splits into "h" and "8080"; with no colon, the whole authority is the host.
        const auto colon = authority.rfind(':');
        address.host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    if (address.host.empty()) return std::nullopt;
    if (port.empty()) port = address.tls ? "443" : "80";
    // Digits only and at most five of them, checked before stoi so it never sees a value it cannot
    // hold; "99999" then fails the range test.
    if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        port.size() > 5 || std::stoi(port) > 65535) {
        return std::nullopt;
    }
    address.port = port;
    return address;
}

}  // namespace quelvane
