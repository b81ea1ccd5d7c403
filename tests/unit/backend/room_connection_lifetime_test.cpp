// Many senders, sends from inside callbacks, and a connection dropped from any thread.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <thread>

#include "backend/room_connection.h"
#include "event_log.h"
#include "scripted_relay.h"

namespace quelvane {
namespace {

using namespace std::chrono_literals;
using testing::EventLog;
using testing::RelayPeer;
using testing::ScriptedRelay;

// Six threads each send 30 screen_data messages while on_message answers each of the relay's 20
// asks from the channel thread. The relay parses every frame, so bytes from two sends mixed into
// one frame would make it throw.
TEST(RoomConnectionThreads, ManySendersAndTheChannelThreadNeverInterleave) {
    constexpr int kThreads = 6;
    constexpr int kPerThread = 30;
    constexpr int kReplies = 20;
    std::vector<Json> received;
    EventLog relay_log;
    ScriptedRelay relay([&](RelayPeer& peer) {
        peer.send(R"({"type": "peer_connected"})");
        for (int i = 0; i < kReplies; ++i) peer.send(R"({"type": "ask", "n": )" + std::to_string(i) + "}");
        while (auto frame = peer.read()) {
            received.push_back(Json::parse(*frame));  // throws on an interleaved, broken frame
            // Stops after 6 * 30 + 20 = 200 frames, all the test sends.
            if (received.size() == kThreads * kPerThread + kReplies) break;
        }
        relay_log.add("done");
    });
    EventLog log;
    std::shared_ptr<RoomConnection> conn;
    RoomCallbacks callbacks;
    callbacks.on_connected = [&] { log.add("connected"); };
    // Answers from the channel thread while the other threads keep the link busy.
    callbacks.on_message = [&](const Json& m) { conn->send(Json{{"type", "answer"}, {"n", m["n"]}}); };
    conn = std::make_shared<RoomConnection>("1", "host", "", Json::object(), callbacks, relay.ws_base());
    conn->connect();
    ASSERT_TRUE(log.wait_for("connected"));

    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                Json m = Json::object();
                m["type"] = "screen_data";
                m["t"] = t;
                m["i"] = i;
                // Sizes run from 1 to 40000 characters, for example t = 0 and i = 1 gives 1 + 7919
                // = 7920 copies of 'a'. The fill letter marks the sending thread.
                m["data"] = std::string(static_cast<size_t>(1 + (i * 7919 + t * 104729) % 40000), 'a' + t);
                conn->send(m);
            }
        });
    }
    for (auto& s : senders) s.join();
    ASSERT_TRUE(relay_log.wait_for("done", 90s));

    std::map<int, int> next_of_thread;
    int answers = 0;
    for (const auto& m : received) {
        if (m["type"] == "answer") {
            ++answers;
            continue;
        }
        const int t = m["t"];
        // The map's operator[] starts each thread at 0, so every thread's messages must arrive as
        // 0, 1, 2 and so on.
        EXPECT_EQ(m["i"], next_of_thread[t]) << "per-thread order";
        next_of_thread[t] = m["i"].get<int>() + 1;
        // The whole payload must be the thread's own letter, so no bytes from another message
        // crept in.
        EXPECT_EQ(m["data"].get<std::string>(), std::string(m["data"].get<std::string>().size(), 'a' + t));
    }
    EXPECT_EQ(answers, kReplies);
    // Each thread must reach 30, so no message was lost.
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next_of_thread[t], kPerThread);
}

// on_connected drops the only shared_ptr on the channel thread. The connection must survive being
// destroyed there and run no later callback, neither for the queued "after" message nor a
// disconnect.
TEST(RoomConnectionThreads, DroppingTheLastReferenceInsideItsOwnCallback) {
    EventLog relay_log;
    ScriptedRelay relay([&](RelayPeer& peer) {
        peer.send(R"({"type": "peer_connected"})");
        peer.send(R"({"type": "after"})");
        while (peer.read()) {
        }
        relay_log.add("closed");
    });
    EventLog log;
    std::shared_ptr<RoomConnection> conn;
    std::shared_ptr<RoomConnection>* holder = &conn;
    RoomCallbacks callbacks;
    callbacks.on_connected = [&, holder] {
        log.add("connected");
        // Resetting through the pointer releases conn, the sole owner, while this callback is
        // still running.
        holder->reset();  // the last reference goes away on the channel thread
        log.add("dropped");
    };
    callbacks.on_message = [&](const Json&) { log.add("late message"); };
    callbacks.on_disconnected = [&](const std::string&) { log.add("late disconnected"); };
    conn = std::make_shared<RoomConnection>("1", "host", "", Json::object(), callbacks, relay.ws_base());
    conn->connect();
    ASSERT_TRUE(relay_log.wait_for("closed"));
    // A short grace period lets any wrong late callback reach the log before it is checked.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(log.events(), (std::vector<std::string>{"connected", "dropped"}));
}

TEST(RoomConnectionThreads, DestroyedFromAnotherThreadWhileCallbacksRun) {
    // Five rounds destroy the connection from the test thread after 10, 30, 50, 70 and then 90
    // messages, while each on_message call sleeps 50 µs so that callbacks are in flight at the
    // time.
    for (int round = 0; round < 5; ++round) {
        ScriptedRelay relay([](RelayPeer& peer) {
            for (int i = 0; i < 2000; ++i) peer.send(R"({"type": "tick"})");
            while (peer.read()) {
            }
        });
        std::atomic<bool> destroyed{false};
        std::atomic<int> seen{0};
        std::atomic<int> after_destruction{0};
        RoomCallbacks callbacks;
        callbacks.on_message = [&](const Json&) {
            if (destroyed) ++after_destruction;
            ++seen;
            std::this_thread::sleep_for(50us);
        };
        callbacks.on_disconnected = [&](const std::string&) {
            if (destroyed) ++after_destruction;
        };
        auto conn = std::make_unique<RoomConnection>("1", "client", "", Json::object(), callbacks, relay.ws_base());
        conn->connect();
        while (seen < 10 + round * 20) std::this_thread::yield();
        conn.reset();
        // The flag is set only after reset returns, so anything counted in after_destruction ran
        // after the destructor had finished.
        destroyed = true;
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(after_destruction, 0);
    }
}

// disconnect is called from the test thread while the channel thread is busy delivering 500 ticks,
// and on_disconnected must still arrive with the fixed disconnect reason.
TEST(RoomConnectionThreads, DisconnectFromTheUiThreadWhileMessagesArrive) {
    ScriptedRelay relay([](RelayPeer& peer) {
        peer.send(R"({"type": "peer_connected"})");
        for (int i = 0; i < 500; ++i) peer.send(R"({"type": "tick"})");
        while (peer.read()) {
        }
    });
    EventLog log;
    std::atomic<int> ticks{0};
    RoomCallbacks callbacks;
    callbacks.on_connected = [&] { log.add("connected"); };
    callbacks.on_message = [&](const Json&) { ++ticks; };
    callbacks.on_disconnected = [&](const std::string& reason) { log.add(reason); };
    RoomConnection conn("1", "client", "", Json::object(), callbacks, relay.ws_base());
    conn.connect();
    ASSERT_TRUE(log.wait_for("connected"));
    while (ticks < 20) std::this_thread::yield();
    conn.disconnect();
    EXPECT_TRUE(log.wait_for("Baglanti kesildi"));
}

}  // namespace
}  // namespace quelvane
