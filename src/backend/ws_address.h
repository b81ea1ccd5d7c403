#pragma once
// A ws:// or wss:// address split into what a connection needs. Pure; any thread.
#include <optional>
#include <string>

namespace quelvane {

struct WsAddress {
    bool tls = false;
    std::string host;         // without IPv6 brackets
    std::string port;         // "80"/"443" when the address names none
    std::string target;       // path and query, "/" at least
    std::string host_header;  // as written in the address (with brackets and any port)
};

// Nothing for an address that is not ws:// or wss:// with a host.
std::optional<WsAddress> parse_ws_address(const std::string& url);

}  // namespace quelvane
