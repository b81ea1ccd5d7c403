/*
 * Checks parse_ws_address: ws or wss sets tls, a missing port becomes 443 for wss, and IPv6
 * brackets are stripped from host but kept in host_header. Addresses that are malformed or not
 * WebSocket addresses give an empty result.
 */
#include <gtest/gtest.h>

#include "backend/ws_address.h"

namespace quelvane {
namespace {

TEST(WsAddress, SplitsSchemesHostsPortsAndTargets) {
    const auto plain = parse_ws_address("ws://127.0.0.1:8000/ws/123456/host");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->tls);
    EXPECT_EQ(plain->host, "127.0.0.1");
    EXPECT_EQ(plain->port, "8000");
    EXPECT_EQ(plain->target, "/ws/123456/host");
    EXPECT_EQ(plain->host_header, "127.0.0.1:8000");

    const auto secure = parse_ws_address("wss://relay.example.com/base/ws/1/client");
    ASSERT_TRUE(secure);
    EXPECT_TRUE(secure->tls);
    EXPECT_EQ(secure->port, "443");
    EXPECT_EQ(secure->target, "/base/ws/1/client");

    const auto v6 = parse_ws_address("ws://[::1]:9/x");
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->host, "::1");
    EXPECT_EQ(v6->port, "9");
    EXPECT_EQ(v6->host_header, "[::1]:9");
}

TEST(WsAddress, RefusesWhatIsNotAWebSocketAddress) {
    // Each entry fails for one reason: empty text, no scheme, an http scheme, no host, an empty
    // host before the port, a port above 65535, a non-digit port, and user info.
    for (const char* bad : {"", "/ws/1/host", "http://h/ws", "ws://", "ws://:80/x", "ws://h:99999/x", "ws://h:8a/x",
                            "ws://u@h/x"}) {
        EXPECT_FALSE(parse_ws_address(bad)) << bad;
    }
}

}  // namespace
}  // namespace quelvane
