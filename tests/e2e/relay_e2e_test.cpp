/*
 * Runs one relay session end to end against a real server. Two accounts are made over REST, the
 * host account creates a room, and both sides join it by WebSocket as "host" and "client". Each
 * RoomConnection reports through callbacks that write lines into its own EventLog, and the test
 * waits on those lines, so every check happens as the text reaches the other peer. After the
 * client leaves, the host account's device history must hold the client's device.
 */
#include <gtest/gtest.h>

#include "backend/backend_client.h"
#include "backend/backend_records.h"
#include "backend/device_info.h"
#include "backend/room_connection.h"
#include "event_log.h"
#include "room_recorder.h"
#include "support/fixture.h"

namespace quelvane {
namespace {


using testing::EventLog;
using testing::logging_callbacks;

// Registers the address and then logs in with the same password. The token is unwrapped with
// value(), so a login answer that has no token stops the test here.
std::string signed_in_token(const BackendClient& api, const std::string& email) {
    api.register_account(email, "correct horse battery", "E2E");
    return read_access_token(api.login(email, "correct horse battery")).value();
}

TEST(RelayE2E, AdmissionPassThroughAndLeave) {
    test::Backend server;
    const BackendClient api(server.http_base());
    const std::string host_token = signed_in_token(api, "host@example.com");
    const std::string client_token = signed_in_token(api, "client@example.com");
    EXPECT_EQ(read_user_info(api.get_me(host_token)).email, "host@example.com");
    // The room is made by the host account. A client that joins with the room code is held to that
    // code's six-character form.
    const auto room = read_room_creation(api.create_room(host_token));
    ASSERT_TRUE(room);
    ASSERT_EQ(room->room_code.size(), 6u);

    EventLog host_log, client_log;
    // The host sends an empty JSON object as its device info. The client sends its real local
    // device info under a fixed name, and that name is what the history check looks for at the
    // end.
    RoomConnection host(room->room_code, "host", host_token, Json::object(), logging_callbacks(host_log), server.ws_base());
    DeviceInfo device = get_local_device_info();
    device.device_name = "E2E-PC";
    RoomConnection client(room->room_code, "client", client_token, device.to_json(), logging_callbacks(client_log),
                          server.ws_base());
    // Both peers must report "connected" before anything is sent, so that neither message can
    // arrive while the other peer is still outside the room.
    host.connect();
    client.connect();
    ASSERT_TRUE(host_log.wait_for("connected"));
    ASSERT_TRUE(client_log.wait_for("connected"));

    // Client-to-host input and host-to-client screen data test both directions. The log line is
    // "message " followed by the exact text, so the relay must pass the bytes through unchanged.
    const std::string mouse = R"({"type": "mouse", "action": "move", "x": 0.25, "y": 0.75})";
    client.send_text(mouse);
    EXPECT_TRUE(host_log.wait_for("message " + mouse));
    const std::string frame = R"({"type": "screen_data", "data": "QUJD", "w": 2, "h": 1})";
    host.send_text(frame);
    EXPECT_TRUE(client_log.wait_for("message " + frame));

    // The host must be told that the client left, with this exact reason text, and not just see
    // its own socket drop.
    client.disconnect();
    EXPECT_TRUE(host_log.wait_for("disconnected Karsi taraf baglantiyi kesti"));

    // One entry with one session: the client's single visit was recorded under its device name.
    const auto history = read_device_history(api.get_device_history(host_token));
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].device_name, "E2E-PC");
    EXPECT_EQ(history[0].session_count, 1);
}

}  // namespace
}  // namespace quelvane
