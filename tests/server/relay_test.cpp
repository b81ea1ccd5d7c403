// The relay of the real server binary: admission, pass-through, leave and lost peers, devices.
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "support/fixture.h"

namespace quelvane::test {
namespace {

// A screen frame as the host writes it, with a payload of `size` base64 characters.
std::string screen_frame(std::size_t size, int seq) {
  // The sequence number overwrites the first characters of the payload rather than being added, so
  // the data stays exactly `size` characters long. For example, size 5 and seq 12 give "12AAA".
  std::string data(size, 'A');
  std::string n = std::to_string(seq);
  data.replace(0, n.size(), n);
  return R"({"type": "screen_data", "data": ")" + data + R"(", "w": 1280, "h": 720})";
}

// Polls the device history up to 100 times, 20 ms apart (about two seconds), until it holds
// `count` entries. The last list is returned either way, and the caller's own checks catch a
// shortfall.
Json wait_devices(Backend& backend, const std::string& token, std::size_t count) {
  Json list;
  for (int i = 0; i < 100; ++i) {
    list = backend.get("/devices/history", token).json();
    if (list.size() == count) break;
    std::this_thread::sleep_for(20ms);
  }
  return list;
}

// Each message must come out exactly as it went in: text frames as text, binary frames as binary,
// with spacing, escapes and key order unchanged.
TEST(ServerRelay, PassesMessagesByteForByteBothWays) {
  Backend backend;
  std::string token = backend.sign_up("host@example.com");
  auto pair = open_pair(backend, token);

  const std::string frame = screen_frame(90000, 1);
  // Odd spacing, escapes and key order must survive untouched.
  const std::string mouse = R"({ "x":0.25,"type" :"mouse", "action": "move", "y": 1e-1, "note": "\u00fc\"}" })";
  // The length is given explicitly, so the embedded NUL and the bytes after it are kept in the
  // string.
  const std::string binary("\x00\x01\xfe\xff{}", 6);
  pair.host->send(frame);
  pair.client->send(mouse);
  // The second argument false sends this payload as a binary WebSocket frame.
  pair.client->send(binary, false);

  auto got_frame = pair.client->next();
  ASSERT_TRUE(got_frame);
  // EXPECT_TRUE on == avoids printing both 90000-character strings if they differ.
  EXPECT_TRUE(got_frame->data == frame);
  EXPECT_TRUE(got_frame->text);
  auto got_mouse = pair.host->next();
  ASSERT_TRUE(got_mouse);
  EXPECT_EQ(got_mouse->data, mouse);
  auto got_binary = pair.host->next();
  ASSERT_TRUE(got_binary);
  EXPECT_EQ(got_binary->data, binary);
  EXPECT_FALSE(got_binary->text);
}

// 5 MiB messages go both ways at once. The file chunk's size field, 3932160, is three quarters of
// its 5242880 base64 characters.
TEST(ServerRelay, PassesFiveMegabyteMessagesBothWays) {
  Backend backend;
  std::string token = backend.sign_up("buyuk@example.com");
  auto pair = open_pair(backend, token);
  const std::string frame = screen_frame(5 * 1024 * 1024, 7);
  std::string file = R"({"type": "file_chunk", "name": "a.bin", "size": 3932160, "data": ")" +
                     std::string(5 * 1024 * 1024, 'Q') + "\"}";
  pair.host->send(frame);
  pair.client->send(file);
  // Large transfers get a 20-second wait instead of the default.
  auto at_client = pair.client->next(20s);
  auto at_host = pair.host->next(20s);
  ASSERT_TRUE(at_client && at_host);
  EXPECT_TRUE(at_client->data == frame);
  EXPECT_TRUE(at_host->data == file);
}

// The client joins before any host. Its pong shows the server has taken it in and is holding it;
// when the host arrives, both sides are told peer_connected.
TEST(ServerRelay, ClientWaitingFirstIsPairedWhenHostComes) {
  Backend backend;
  std::string token = backend.sign_up("sira@example.com");
  std::string code = backend.create_room(token);
  auto client = backend.client(code);
  // Waiting for the pong makes sure the client is registered before the host opens, so the test
  // really exercises the client-first order.
  ASSERT_TRUE(client->ping_pong());
  auto host = backend.host(code, token);
  EXPECT_TRUE(client->next_of_type("peer_connected"));
  EXPECT_TRUE(host->next_of_type("peer_connected"));
}

// One refused-admission case: a name for the trace, a function that opens and greets a socket
// given the room code and the owner's and stranger's tokens, and the exact error text expected.
struct AdmissionCase {
  const char* name;
  std::function<std::unique_ptr<WsClient>(Backend&, const std::string& code, const std::string& owner,
                                          const std::string& stranger)>
      join;
  const char* msg;
};

// Every case runs against a room that already has a host and a client, which is what triggers the
// second-host and second-client refusals. The bad-token cases also show the token is checked even
// when the room is full. Each refusal must be an error message followed by close code 1008 (policy
// violation).
TEST(ServerRelay, RefusedPeersGetErrorAndClose) {
  Backend backend;
  std::string owner = backend.sign_up("sahip@example.com");
  std::string stranger = backend.sign_up("yabanci@example.com");
  const std::vector<AdmissionCase> cases = {
      {"wrong token", [](Backend& b, auto& code, auto&, auto&) { return b.host(code, "not-a-token"); },
       "Oturum gecersiz veya suresi dolmus."},
      {"token of another account", [](Backend& b, auto& code, auto&, auto& s) { return b.host(code, s); },
       "Bu oda bu hesaba ait degil."},
      {"unknown room", [](Backend& b, auto&, auto& o, auto&) { return b.host("000000", o); }, "Oda bulunamadi."},
      {"unknown room for client", [](Backend& b, auto&, auto&, auto&) { return b.client("12345x"); },
       "Oda bulunamadi."},
      {"garbage first frame",
       [](Backend& b, auto& code, auto&, auto&) {
         auto ws = b.open(code, "client");
         // Plain text that is not JSON as the first frame.
         ws->send("hello?");
         return ws;
       },
       "Gecersiz ilk mesaj."},
      {"host frame without token",
       [](Backend& b, auto& code, auto&, auto&) {
         auto ws = b.open(code, "host");
         // The host path gets a client greeting with no token in it.
         ws->send(R"({"type": "client_hello"})");
         return ws;
       },
       "Gecersiz ilk mesaj: token bekleniyordu."},
      {"client frame that is no hello",
       [](Backend& b, auto& code, auto& o, auto&) {
         auto ws = b.open(code, "client");
         // The client path gets a host-style token frame instead of client_hello.
         ws->send_json({{"token", o}});
         return ws;
       },
       "Gecersiz ilk mesaj: client_hello bekleniyordu."},
      {"second host", [](Backend& b, auto& code, auto& o, auto&) { return b.host(code, o); },
       "Odada zaten bir host var."},
      {"second client", [](Backend& b, auto& code, auto&, auto&) { return b.client(code, "2"); },
       "Oda dolu: odada zaten bir istemci var."},
  };
  // The pair is opened before the cases run, so the room is occupied and the final check can show
  // the pair still relays.
  auto pair = open_pair(backend, owner);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto ws = c.join(backend, pair.code, owner, stranger);
    auto error = ws->next_of_type("error");
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, Json({{"type", "error"}, {"msg", c.msg}}));
    EXPECT_TRUE(ws->wait_closed());
    EXPECT_EQ(ws->close_code(), 1008);
  }
  // The admitted pair is untouched by all of it.
  pair.host->send(R"({"type": "screen_data", "data": "", "w": 1, "h": 1})");
  auto got = pair.client->next();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->json()["type"], "screen_data");
}

// A role other than host or client, or a path with no role at all, must fail the WebSocket
// handshake, which makes the WsClient constructor throw. The server must stay healthy afterwards.
TEST(ServerRelay, UnknownRolePathIsNotUpgraded) {
  Backend backend;
  EXPECT_ANY_THROW(WsClient(backend.port(), "/ws/123456/viewer"));
  EXPECT_ANY_THROW(WsClient(backend.port(), "/ws/123456"));
  EXPECT_EQ(backend.get("/healthz").status, 200);
}

// A client that sends leave is closed normally (1000), and the host stays in the room. A new
// client with a different machine id is then paired, and frames from the host reach it.
TEST(ServerRelay, ClientLeaveTellsHostAndRoomTakesANewClient) {
  Backend backend;
  std::string token = backend.sign_up("ayrilma@example.com");
  auto pair = open_pair(backend, token);
  pair.client->send(R"({"type": "leave"})");
  EXPECT_TRUE(pair.host->next_of_type("peer_disconnected"));
  EXPECT_TRUE(pair.client->wait_closed());
  EXPECT_EQ(pair.client->close_code(), 1000);

  auto second = backend.client(pair.code, "555");
  EXPECT_TRUE(second->next_of_type("peer_connected"));
  EXPECT_TRUE(pair.host->next_of_type("peer_connected"));
  pair.host->send(R"({"type": "screen_data", "data": "x", "w": 2, "h": 2})");
  auto got = second->next();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->json()["data"], "x");
}

// A host that sends leave closes both sides and removes the room, so the code is no longer found,
// even for the same owner.
TEST(ServerRelay, HostLeaveEndsTheRoom) {
  Backend backend;
  std::string token = backend.sign_up("kapat@example.com");
  auto pair = open_pair(backend, token);
  pair.host->send(R"({"type": "leave"})");
  EXPECT_TRUE(pair.client->next_of_type("peer_disconnected"));
  EXPECT_TRUE(pair.client->wait_closed());
  EXPECT_TRUE(pair.host->wait_closed());
  auto again = backend.host(pair.code, token);
  EXPECT_EQ(refusal(*again), "Oda bulunamadi.");
}

// Each block drops one side abruptly, without a leave, and checks that the other side is told. The
// scopes end each pair before the next is opened.
TEST(ServerRelay, LostConnectionTellsTheOtherSide) {
  Backend backend;
  std::string token = backend.sign_up("kopma@example.com");
  {
    auto pair = open_pair(backend, token);
    pair.client->drop();
    EXPECT_TRUE(pair.host->next_of_type("peer_disconnected"));
  }
  {
    auto pair = open_pair(backend, token);
    pair.host->drop();
    EXPECT_TRUE(pair.client->next_of_type("peer_disconnected"));
  }
}

// Pings get pongs from both admitted peers, and also from a socket that has opened but not yet
// sent its first frame.
TEST(ServerRelay, PingsAreAnswered) {
  Backend backend;
  std::string token = backend.sign_up("ping@example.com");
  auto pair = open_pair(backend, token);
  EXPECT_TRUE(pair.host->ping_pong());
  EXPECT_TRUE(pair.client->ping_pong());
  // A peer that has not yet sent its first frame is answered too.
  auto waiting = backend.open(pair.code, "client");
  EXPECT_TRUE(waiting->ping_pong());
}

// Machine "100" joins twice, the second time under a new name, and machine "200" joins once in
// between. The history must list 100 first with the new name and a count of 2, then 200 with a
// count of 1. Another account must see an empty list.
TEST(ServerRelay, DeviceHistoryCountsSessionsPerMachineNewestFirst) {
  Backend backend;
  std::string token = backend.sign_up("cihaz@example.com");
  std::string other = backend.sign_up("diger@example.com");
  EXPECT_EQ(backend.get("/devices/history", token).json(), Json::array());
  // One full session: room, host, client, client leave, host leave. Each step is awaited, so the
  // session is over before the lambda returns.
  auto join = [&](const std::string& machine, const std::string& name) {
    auto pair_code = backend.create_room(token);
    auto host = backend.host(pair_code, token);
    auto client = backend.client(pair_code, machine, name);
    ASSERT_TRUE(host->next_of_type("peer_connected"));
    client->send(R"({"type": "leave"})");
    ASSERT_TRUE(host->next_of_type("peer_disconnected"));
    host->send(R"({"type": "leave"})");
    ASSERT_TRUE(host->wait_closed());
  };
  join("100", "Ev PC");
  wait_devices(backend, token, 1);
  // The short sleeps between sessions keep the last-seen times apart, so the newest-first order
  // does not depend on a tie.
  std::this_thread::sleep_for(20ms);
  join("200", "Ofis PC");
  wait_devices(backend, token, 2);
  std::this_thread::sleep_for(20ms);
  join("100", "Ev PC yeni ad");

  Json list;
  // Polls until the second session of machine 100 has been counted, not just until two entries
  // exist.
  for (int i = 0; i < 100; ++i) {
    list = backend.get("/devices/history", token).json();
    if (list.size() == 2 && list[0]["session_count"] == 2) break;
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_EQ(list.size(), 2u) << list.dump();
  EXPECT_EQ(list[0]["device_name"], "Ev PC yeni ad");
  // The platform comes from the client_hello that Backend::client always sends.
  EXPECT_EQ(list[0]["platform"], "Linux 6.1");
  EXPECT_EQ(list[0]["session_count"], 2);
  EXPECT_EQ(list[1]["device_name"], "Ofis PC");
  EXPECT_EQ(list[1]["session_count"], 1);
  // The last-seen time must be an ISO 8601 timestamp in UTC with an explicit +00:00 offset and no
  // fractional seconds.
  std::regex iso("\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\+00:00");
  EXPECT_TRUE(std::regex_match(list[0]["last_seen_at"].get<std::string>(), iso)) << list[0].dump();
  // Devices belong to the host account whose room they joined.
  EXPECT_EQ(backend.get("/devices/history", other).json(), Json::array());
}

// Stopping the server closes both peers with 1001 (going away), exits with status 0, and logs a
// line containing "stopped".
TEST(ServerRelay, StopClosesPeersWithGoingAway) {
  Backend backend;
  std::string token = backend.sign_up("durdur@example.com");
  auto pair = open_pair(backend, token);
  EXPECT_EQ(backend.process().stop(), 0);
  EXPECT_TRUE(pair.host->wait_closed());
  EXPECT_TRUE(pair.client->wait_closed());
  EXPECT_EQ(pair.host->close_code(), 1001);
  EXPECT_EQ(pair.client->close_code(), 1001);
  EXPECT_NE(backend.process().log_text().find("stopped"), std::string::npos);
}

}  // namespace
}  // namespace quelvane::test
