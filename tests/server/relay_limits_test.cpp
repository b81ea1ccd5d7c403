// The relay's bounds: time limit, guess throttle, message size, slow readers, first-frame wait.
#include <gtest/gtest.h>

#include <thread>

#include "support/fixture.h"

namespace quelvane::test {
namespace {

// The payload is the decimal sequence number followed by `size` 'B' characters, and the reader
// gets the number back with std::stoi, which stops at the first 'B'. For example, frame(7, 3)
// carries "7BBB" and parses back to 7.
std::string frame(int seq, std::size_t size) {
  return R"({"type": "screen_data", "data": ")" + std::to_string(seq) + std::string(size, 'B') +
         R"(", "w": 1280, "h": 720})";
}

// With a one-second warning lead, each peer must first get the warning and then session_ended with
// reason time_limit, and must then be closed. All of this must happen no earlier than two seconds
// after the pair was opened.
TEST(ServerRelayLimits, TimeLimitWarnsThenEndsTheSession) {
  Backend backend({"--warning-lead", "1"});
  ASSERT_EQ(backend.admin({"plan", "set", "free", "2", "1", "0"}).exit_code, 0);
  std::string token = backend.sign_up("sure@example.com");
  auto start = std::chrono::steady_clock::now();
  auto pair = open_pair(backend, token);
  // Both peers get the same warning text, and each peer gets it before its own session_ended.
  for (auto* peer : {pair.host.get(), pair.client.get()}) {
    auto warning = peer->next_of_type("warning", 5s);
    ASSERT_TRUE(warning);
    EXPECT_EQ(*warning, Json({{"type", "warning"}, {"msg", "Oturum 1 saniye icinde sona erecek."}}));
  }
  for (auto* peer : {pair.host.get(), pair.client.get()}) {
    auto ended = peer->next_of_type("session_ended", 5s);
    ASSERT_TRUE(ended);
    EXPECT_EQ(*ended, Json({{"type", "session_ended"}, {"reason", "time_limit"}}));
    EXPECT_TRUE(peer->wait_closed());
  }
  // The end must not come early: at least two seconds pass between opening the pair and the last
  // close.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 2s);
  // The room is over: its code no longer admits anyone.
  auto late = backend.client(pair.code);
  EXPECT_EQ(refusal(*late), "Oda bulunamadi.");
}

// With this plan setting, nothing should arrive within 2.5 seconds, which is longer than the
// one-second warning lead. The relay must still work after that wait.
TEST(ServerRelayLimits, UnlimitedPlanHasNoTimer) {
  Backend backend({"--warning-lead", "1"});
  ASSERT_EQ(backend.admin({"plan", "set", "free", "0", "1", "0"}).exit_code, 0);
  std::string token = backend.sign_up("sinirsiz@example.com");
  auto pair = open_pair(backend, token);
  EXPECT_FALSE(pair.client->next(2500ms));
  pair.host->send(R"({"type": "screen_data", "data": "", "w": 1, "h": 1})");
  auto got = pair.client->next();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->json()["type"], "screen_data");
}

// A guess limit of three lets three wrong codes from the loopback address use up the allowance.
// The fourth attempt is refused with the throttle message, even though it names a real room.
TEST(ServerRelayLimits, RoomGuessingIsThrottledPerAddress) {
  Backend backend({"--guess-limit", "3"});
  std::string token = backend.sign_up("tahmin@example.com");
  std::string code = backend.create_room(token);
  for (const char* guess : {"000001", "000002", "000003"}) {
    auto ws = backend.client(guess);
    EXPECT_EQ(refusal(*ws), "Oda bulunamadi.");
  }
  // Even the right code is refused while the address is throttled.
  auto blocked = backend.client(code);
  EXPECT_EQ(refusal(*blocked), "Cok fazla hatali deneme. Lutfen biraz sonra tekrar deneyin.");
  EXPECT_TRUE(blocked->wait_closed());
}

// The host's 60000-character frame stays under the 65536 limit and arrives whole. The client's
// 70000-byte text goes over the limit, so only the client is told, closed with 1009 (message too
// big), and reported to the host as gone.
TEST(ServerRelayLimits, OversizeMessageClosesThatPeer) {
  Backend backend({"--max-message", "65536"});
  std::string token = backend.sign_up("boyut@example.com");
  auto pair = open_pair(backend, token);
  pair.host->send(frame(1, 60000));  // within the bound
  auto fits = pair.client->next();
  ASSERT_TRUE(fits);
  // Lengths are compared rather than contents, so a failure prints two numbers instead of 60000
  // characters.
  EXPECT_EQ(fits->data.size(), frame(1, 60000).size());

  pair.client->send(std::string(70000, '{'));
  auto error = pair.client->next_of_type("error");
  ASSERT_TRUE(error);
  EXPECT_EQ((*error)["msg"], "Mesaj cok buyuk.");
  EXPECT_TRUE(pair.client->wait_closed());
  EXPECT_EQ(pair.client->close_code(), 1009);
  EXPECT_TRUE(pair.host->next_of_type("peer_disconnected"));
}

// The room code here was never created, yet the expected refusal is the first-frame timeout. A
// peer that stays silent is therefore closed by the one-second wait without the room being looked
// at.
TEST(ServerRelayLimits, SilentPeerIsClosedAfterTheFirstFrameWait) {
  Backend backend({"--hello-timeout", "1"});
  auto ws = backend.open("123456", "client");
  EXPECT_EQ(refusal(*ws), "Ilk mesaj zamaninda gelmedi.");
  EXPECT_TRUE(ws->wait_closed());
}

// The client connects but does not read, so frames pile up at the server. The host sends about 50
// MB against a 1 MiB backlog. The test then checks that old screen frames were dropped, that the
// one file chunk survived, that order was kept, and that the server's resident memory grew by less
// than 25 MiB.
TEST(ServerRelayLimits, SlowViewerLosesOldFramesButNotFilesAndMemoryStaysBounded) {
  Backend backend({"--backlog", "1048576"});
  std::string token = backend.sign_up("yavas@example.com");
  auto pair = open_pair(backend, token, /*client_reading=*/false);
  long rss_before = backend.process().rss_kib();

  constexpr int kFrames = 500;  // 50 MB in all, far beyond socket buffers and the backlog
  for (int i = 0; i < kFrames; ++i) {
    pair.host->send(frame(i, 100000));
    // A single file_chunk goes in right after frame 250, in the middle of the stream where screen
    // frames are being dropped around it.
    if (i == kFrames / 2) pair.host->send(R"({"type": "file_chunk", "name": "a.txt", "size": 1, "data": "QQ=="})");
  }
  // The probe is the last message sent, so reaching it on the client side marks the end of what
  // got through.
  pair.host->send(R"({"type": "warning_probe"})");
  // A pong comes back only after the server has read every frame sent before the ping. That makes
  // the second memory reading reflect the fully buffered state.
  ASSERT_TRUE(pair.host->ping_pong());  // the server has taken in everything the host sent
  long rss_after = backend.process().rss_kib();

  pair.client->start_reading();
  int frames = 0;
  bool file_seen = false;
  int last_seq = -1;
  bool order_kept = true;
  // The loop stops at the probe, or after five seconds with nothing arriving.
  while (auto m = pair.client->next(5s)) {
    auto j = m->json();
    std::string type = j.value("type", "");
    if (type == "screen_data") {
      int seq = std::stoi(j["data"].get<std::string>());
      // Sequence numbers must keep rising even with gaps from dropped frames. A repeat or an older
      // number fails the check.
      order_kept = order_kept && seq > last_seq;
      last_seq = seq;
      ++frames;
    } else if (type == "file_chunk") {
      file_seen = true;
    } else if (type == "warning_probe") {
      break;
    }
  }
  EXPECT_TRUE(file_seen);
  EXPECT_TRUE(order_kept);
  // The newest frame, number 499, must always get through.
  EXPECT_EQ(last_seq, kFrames - 1);
  // Fewer than 250 of the 500 frames may arrive; otherwise old frames were kept rather than
  // dropped.
  EXPECT_LT(frames, kFrames / 2) << "old frames were not dropped";
  EXPECT_GT(frames, 0);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // Sanitizers keep freed memory in quarantine; the bound is checked in plain builds.
  EXPECT_LT(rss_after - rss_before, 25 * 1024) << "RSS grew from " << rss_before << " to " << rss_after << " KiB";
#else
  (void)rss_before;
  (void)rss_after;
#endif
}

}  // namespace
}  // namespace quelvane::test
