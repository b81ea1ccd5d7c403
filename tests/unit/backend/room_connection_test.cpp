/*
 * Drives RoomConnection against a ScriptedRelay WebSocket server and records its callbacks in an
 * EventLog. The tests check the first frame each role sends, how incoming frames map to callbacks,
 * disconnect and relay close, connections that never open, large sends and the ping keepalive.
 * Each test gives the relay a script per peer and builds a connection from room code, role, token,
 * hello JSON, callbacks and the relay base. It then calls connect and uses bounded waits on the
 * logs, since callbacks run on the connection's own thread.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "backend/room_connection.h"
#include "closed_port.h"
#include "event_log.h"
#include "room_recorder.h"
#include "scripted_relay.h"

namespace quelvane {
namespace {

using namespace std::chrono_literals;
using testing::closed_port;
using testing::EventLog;
using testing::logging_callbacks;
using testing::RelayPeer;
using testing::ScriptedRelay;

TEST(RoomConnection, FirstFramesAdmitEachSide) {
    EventLog relay_log;
    ScriptedRelay relay([&](RelayPeer& peer) {
        relay_log.add(peer.target() + " " + peer.read().value_or("<none>"));
    });
    EventLog host_log, client_log;
    RoomConnection host("123456", "host", "tok\xc3\xbc", Json::object(), logging_callbacks(host_log), relay.ws_base());
    Json hello = Json::object();
    hello["machine_id"] = "42";
    hello["device_name"] = "PC";
    hello["platform"] = "Linux 6";
    RoomConnection client("123456", "client", "not-sent", hello, logging_callbacks(client_log), relay.ws_base());
    host.connect();
    client.connect();
    EXPECT_TRUE(relay_log.wait_for(R"(/ws/123456/host {"token": "tok\u00fc"})"));
    EXPECT_TRUE(relay_log.wait_for(
        R"(/ws/123456/client {"type": "client_hello", "machine_id": "42", "device_name": "PC", "platform": "Linux 6"})"));
}

TEST(RoomConnection, NoFirstFrameWithoutTokenOrHello) {
    EventLog relay_log;
    ScriptedRelay relay([&](RelayPeer& peer) {
        peer.send(R"({"type": "peer_connected"})");
        relay_log.add(peer.read().value_or("<none>"));
    });
    // A host with an empty token and a client with an empty hello send no first frame, so the
    // first frame the relay reads must be the probe. The client's token plays no part.
    for (const auto& [role, token] : {std::pair{"host", ""}, std::pair{"client", "tok"}}) {
        EventLog log;
        RoomCallbacks callbacks = logging_callbacks(log);
        RoomConnection conn("1", role, token, Json::object(), callbacks, relay.ws_base());
        conn.connect();
        ASSERT_TRUE(log.wait_for("connected"));
        conn.send(Json{{"type", "probe"}, {"role", role}});
        EXPECT_TRUE(relay_log.wait_for(std::string(R"({"type": "probe", "role": ")") + role + "\"}"));
    }
}

TEST(RoomConnection, DispatchTableAndFaultyFrames) {
    ScriptedRelay relay([](RelayPeer& peer) {
        // The relay sends all frames at once, then reads until the client goes.
        for (const char* frame : {
                 R"({"type": "peer_connected"})",
                 R"({"type": "peer_connected"})",
                 R"({"type": "warning", "msg": "5 dakika kaldi", "secs": 300})",
                 R"({"type": "warning"})",
                 R"({"type": "error"})",
                 R"({"type": "error", "msg": "Oda dolu"})",
                 "not json at all",
                 "[1, 2]",
                 "42",
                 R"({"type": "session_ended", "reason": "time_limit"})",
                 R"({"type": "session_ended", "reason": "other"})",
                 R"({"type": "session_ended"})",
                 R"({"type": "screen_data", "data": "QUJD", "w": 2, "h": 1})",
                 R"({"no_type": true})",
                 R"({"type": "throw"})",
                 R"({"type": "peer_disconnected"})",
             }) {
            peer.send(frame);
        }
        peer.read();  // until the client goes
    });
    EventLog log;
    std::shared_ptr<RoomConnection> conn;
    RoomCallbacks callbacks = logging_callbacks(log);
    callbacks.on_message = [&](const Json& m) {
        // value() gives "" for frames without a type. The exception must not stop the frames that
        // follow.
        if (m.value("type", "") == "throw") throw std::runtime_error("callback failure");
        log.add("message " + to_json_text(m));
    };
    // Reading connected() inside the callbacks shows the state at each step: it is still true
    // during session_ended and false by the time peer_disconnected is reported.
    callbacks.on_connected = [&] { log.add(std::string("connected ") + (conn->connected() ? "1" : "0")); };
    callbacks.on_disconnected = [&](const std::string& reason) {
        log.add("disconnected " + reason + (conn->connected() ? " 1" : " 0"));
    };
    conn = std::make_shared<RoomConnection>("1", "client", "", Json::object(), callbacks, relay.ws_base());
    conn->connect();
    ASSERT_TRUE(log.wait_for("disconnected Karsi taraf baglantiyi kesti 0"));
    // A repeated peer_connected fires twice. A warning reaches on_message with only type and msg,
    // so secs is dropped and a missing msg becomes "". An error without msg gets a fixed text.
    // Non-JSON and non-object frames are dropped silently. Only the time_limit reason passes
    // through, and other or missing reasons get a fixed text. screen_data and untyped objects go
    // to on_message, and the throwing frame leaves no entry.
    const std::vector<std::string> expected = {
        "connected 1",
        "connected 1",
        R"(message {"type": "warning", "msg": "5 dakika kaldi"})",
        R"(message {"type": "warning", "msg": ""})",
        "error Hata",
        "error Oda dolu",
        "disconnected time_limit 1",
        "disconnected Oturum sona erdi 1",
        "disconnected Oturum sona erdi 1",
        R"(message {"type": "screen_data", "data": "QUJD", "w": 2, "h": 1})",
        R"(message {"no_type": true})",
        "disconnected Karsi taraf baglantiyi kesti 0",
    };
    EXPECT_EQ(log.events(), expected);
}

TEST(RoomConnection, DisconnectSaysLeaveThenCloses) {
    EventLog relay_log;
    ScriptedRelay relay([&](RelayPeer& peer) {
        peer.send(R"({"type": "peer_connected"})");
        while (auto frame = peer.read()) relay_log.add(*frame);
        relay_log.add("<closed>");
    });
    EventLog log;
    RoomConnection conn("1", "host", "", Json::object(), logging_callbacks(log), relay.ws_base());
    conn.connect();
    ASSERT_TRUE(log.wait_for("connected"));
    conn.disconnect();
    ASSERT_TRUE(relay_log.wait_for("<closed>"));
    // disconnect sends exactly one leave frame and then closes. The relay sees nothing else.
    EXPECT_EQ(relay_log.events(), (std::vector<std::string>{R"({"type": "leave"})", "<closed>"}));
    EXPECT_TRUE(log.wait_for("disconnected Baglanti kesildi"));
    EXPECT_FALSE(conn.connected());
    conn.send(Json{{"type", "late"}});  // after the close: nothing visible, no failure
    conn.disconnect();
    // After the close, the late send and the second disconnect add no events and no second
    // disconnect report.
    EXPECT_EQ(log.events(), (std::vector<std::string>{"connected", "disconnected Baglanti kesildi"}));
}

// A relay that closes at once gives only the disconnect report, with no connected event and no
// error.
TEST(RoomConnection, RelayClosingEndsWithoutError) {
    ScriptedRelay relay([](RelayPeer& peer) { peer.close(); });
    EventLog log;
    RoomConnection conn("1", "host", "", Json::object(), logging_callbacks(log), relay.ws_base());
    conn.connect();
    ASSERT_TRUE(log.wait_for("disconnected Baglanti kesildi"));
    EXPECT_EQ(log.events(), std::vector<std::string>{"disconnected Baglanti kesildi"});
}

TEST(RoomConnection, SendAndDisconnectBeforeConnectDoNothing) {
    EventLog relay_log;
    ScriptedRelay relay([&](RelayPeer&) { relay_log.add("accepted"); });
    EventLog log;
    {
        // Without connect, send, disconnect and the destructor must reach neither the relay nor
        // any callback.
        RoomConnection conn("1", "host", "tok", Json::object(), logging_callbacks(log), relay.ws_base());
        conn.send(Json{{"type", "x"}});
        conn.disconnect();
        EXPECT_FALSE(conn.connected());
    }
    // Gives a wrong connection attempt or callback time to show up before both logs are checked.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(log.events().empty());
    EXPECT_TRUE(relay_log.events().empty());
}

TEST(RoomConnection, ConnectionsThatNeverOpenReportErrorThenClose) {
    ScriptedRelay refusing([](RelayPeer&) {}, {.refuse_upgrade = true});
    ScriptedRelay plain([](RelayPeer& peer) { peer.read(); });
    // Four bases that never open: a refused port, a refused upgrade, a TLS client against a plain
    // server, and an http scheme.
    const std::string refused = "ws://127.0.0.1:" + std::to_string(closed_port());
    const std::string tls_to_plain = "wss" + plain.ws_base().substr(2);
    for (const std::string& base : {refused, refusing.ws_base(), tls_to_plain, std::string("http://127.0.0.1:1")}) {
        EventLog log;
        RoomConnection conn("1", "client", "", Json::object(), logging_callbacks(log), base);
        conn.connect();
        ASSERT_TRUE(log.wait_for("disconnected Baglanti kesildi")) << base;
        const auto events = log.events();
        ASSERT_EQ(events.size(), 2u) << base;
        EXPECT_EQ(events[0].rfind("error ", 0), 0u) << base;
        // Longer than "error ", which is 6 characters, so the error text is not empty.
        EXPECT_GT(events[0].size(), 6u) << base;
        // A send after the failed open must not throw or add events.
        conn.send(Json{{"type", "x"}});
    }
}

TEST(RoomConnection, SeveralMegabyteMessageLeavesWhole) {
    EventLog relay_log;
    std::string received;
    ScriptedRelay relay([&](RelayPeer& peer) {
        received = peer.read().value_or("");
        relay_log.add("read");
    });
    // Empty callbacks: nothing is reported, and the test only looks at what the relay reads.
    RoomConnection conn("1", "client", "", Json::object(), {}, relay.ws_base());
    conn.connect();
    Json chunk = Json::object();
    chunk["type"] = "file_chunk";
    chunk["name"] = "big.bin";
    chunk["size"] = 4 * 1024 * 1024;
    chunk["data"] = std::string(6 * 1024 * 1024, 'A');
    const std::string text = to_json_text(chunk);
    // The socket opens on the channel thread; keep offering until the relay has it.
    for (int i = 0; i < 200 && relay_log.events().empty(); ++i) {
        conn.send_text(text);
        relay_log.wait_for("read", 20ms);
    }
    ASSERT_TRUE(relay_log.wait_for("read"));
    EXPECT_EQ(received, text);
}

TEST(RoomConnection, KeepaliveDropsALinkWhosePongNeverComes) {
    EventLog relay_log;
    ScriptedRelay relay([&](RelayPeer& peer) {
        peer.send(R"({"type": "peer_connected"})");
        relay_log.wait_for("test over");  // not reading: pings stay unanswered
    });
    EventLog log;
    // The pair {50ms, 150ms} shortens the keepalive timing so the dead link is noticed quickly.
    RoomConnection conn("1", "host", "", Json::object(), logging_callbacks(log), relay.ws_base(), {50ms, 150ms});
    conn.connect();
    ASSERT_TRUE(log.wait_for("disconnected Baglanti kesildi"));
    // An unanswered ping must give exactly one timeout error and then the disconnect.
    EXPECT_EQ(log.events(), (std::vector<std::string>{"connected", "error ping/pong timed out",
                                                      "disconnected Baglanti kesildi"}));
    // Lets the relay script return so the relay can shut down.
    relay_log.add("test over");
}

TEST(RoomConnection, KeepaliveKeepsALiveLinkOpen) {
    ScriptedRelay relay([](RelayPeer& peer) {
        peer.send(R"({"type": "peer_connected"})");
        while (peer.read()) {
        }
    });
    EventLog log;
    RoomConnection conn("1", "host", "", Json::object(), logging_callbacks(log), relay.ws_base(), {30ms, 100ms});
    conn.connect();
    ASSERT_TRUE(log.wait_for("connected"));
    // At 30 ms a round, 400 ms gives about thirteen rounds. Since the relay keeps reading, the
    // link must stay up with no error or disconnect.
    std::this_thread::sleep_for(400ms);  // about a dozen ping rounds
    EXPECT_EQ(log.events(), std::vector<std::string>{"connected"});
    EXPECT_TRUE(conn.connected());
}

}  // namespace
}  // namespace quelvane
