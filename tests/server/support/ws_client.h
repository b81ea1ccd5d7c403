#pragma once
// A WebSocket peer for loopback tests. Its own thread runs the connection; received messages
// wait in an inbox. Reading can be held back to play a slow viewer.
#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "common/json_text.h"

namespace quelvane::test {

using namespace std::chrono_literals;

struct WsMessage {
  std::string data;
  bool text = true;
  Json json() const { return Json::parse(data, nullptr, false); }
};

class WsClient {
 public:
  // Connects to ws://127.0.0.1:PORT{path}; `reading` false holds incoming data in the socket.
  WsClient(unsigned short port, const std::string& path, bool reading = true);
  ~WsClient();
  WsClient(const WsClient&) = delete;
  WsClient& operator=(const WsClient&) = delete;

  void send(const std::string& data, bool text = true);
  void send_json(const Json& value) { send(to_json_text(value)); }
  // The next message, or nothing when none came in time or the connection is over.
  std::optional<WsMessage> next(std::chrono::milliseconds timeout = 5s);
  // The next message whose `type` is `type`, skipping others.
  std::optional<Json> next_of_type(const std::string& type, std::chrono::milliseconds timeout = 5s);
  // Waits until the server has closed the connection.
  bool wait_closed(std::chrono::milliseconds timeout = 5s);
  int close_code();
  void start_reading();
  // Sends a ping and waits for its pong (needs reading on).
  bool ping_pong(std::chrono::milliseconds timeout = 5s);
  // Polite close (close frame) or abrupt end of the TCP connection.
  void close();
  void drop();

 private:
  void read_loop();
  template <typename F>
  void run_on_thread(F&& f);

  boost::asio::io_context ioc_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<WsMessage> inbox_;
  bool closed_ = false;
  int close_code_ = 0;
  bool reading_ = false;
  int pongs_ = 0;
};

}  // namespace quelvane::test
