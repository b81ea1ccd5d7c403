/*
 * Drives one WebSocket connection on a private io_context whose only runner is the thread started
 * in the constructor, so every Beast call on ws_ after the handshake is posted to that thread.
 * Callers on other threads hand work over with net::post and block on a std::promise, either
 * through run_on_thread or inline as send does. Results flow back the other way: read handlers and
 * the control callback update inbox_, closed_, close_code_ and pongs_ under mutex_ and wake
 * waiters through changed_. next, next_of_type, wait_closed and ping_pong are the waiting side of
 * that hand-off.
 */
#include "ws_client.h"

#include <boost/asio/post.hpp>
#include <future>

namespace quelvane::test {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

WsClient::WsClient(unsigned short port, const std::string& path, bool reading) : ws_(ioc_) {
  // The TCP connect and the handshake run synchronously on the caller's thread, before the io
  // thread exists, so a failure throws out of the constructor.
  beast::get_lowest_layer(ws_).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
  // In Beast, zero lifts the size limit on incoming messages, so large payloads are not refused.
  ws_.read_message_max(0);
  ws_.auto_fragment(false);
  ws_.handshake("127.0.0.1:" + std::to_string(port), path);
  // Beast calls this only while a read is in progress, so pongs are counted only once read_loop is
  // running.
  ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
    std::lock_guard lock(mutex_);
    if (kind == websocket::frame_type::pong) ++pongs_;
    changed_.notify_all();
  });
  // Without the work guard, run() would return at once when no read was started. The thread would
  // then end and posted work would never run.
  thread_ = std::thread([this, reading] {
    if (reading) read_loop();
    auto guard = net::make_work_guard(ioc_);
    ioc_.run();
  });
}

// ioc_.stop() makes run() return despite the work guard, which lets join finish.
WsClient::~WsClient() {
  net::post(ioc_, [this] {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  });
  ioc_.stop();
  thread_.join();
}

// f and done are captured by reference; this is valid because the caller blocks until f has run.
template <typename F>
void WsClient::run_on_thread(F&& f) {
  std::promise<void> done;
  net::post(ioc_, [&] {
    f();
    done.set_value();
  });
  done.get_future().wait();
}

// reading_ stops start_reading from arming a second read on a client that was built with reading
// on.
void WsClient::read_loop() {
  reading_ = true;
  ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
    std::lock_guard lock(mutex_);
    if (ec) {
      closed_ = true;
      // Records the close code from the peer's close frame, if there was one, so close_code() can
      // report it after wait_closed.
      close_code_ = ws_.reason().code;
      changed_.notify_all();
      return;
    }
    inbox_.push_back({beast::buffers_to_string(buffer_.data()), ws_.got_text()});
    // Empties the buffer so the next message does not carry the bytes of this one.
    buffer_.consume(buffer_.size());
    changed_.notify_all();
    // The next read is posted rather than started here, so it begins after this handler has
    // released mutex_.
    net::post(ioc_, [this] { read_loop(); });
  });
}

void WsClient::start_reading() {
  net::post(ioc_, [this] {
    if (!reading_) read_loop();
  });
}

bool WsClient::ping_pong(std::chrono::milliseconds timeout) {
  int before = 0;
  {
    std::lock_guard lock(mutex_);
    // Snapshot of the count, so only a pong that arrives after this ping satisfies the wait.
    before = pongs_;
  }
  run_on_thread([&] { ws_.async_ping({}, [](beast::error_code) {}); });
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return pongs_ > before; });
}

void WsClient::send(const std::string& data, bool text) {
  std::promise<void> written;
  net::post(ioc_, [&] {
    ws_.text(text);
    ws_.async_write(net::buffer(data), [&](beast::error_code, std::size_t) { written.set_value(); });
  });
  written.get_future().wait();
}

std::optional<WsMessage> WsClient::next(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Messages already queued are still handed out after the connection closes; nothing is returned
  // only when the inbox is empty.
  changed_.wait_for(lock, timeout, [this] { return !inbox_.empty() || closed_; });
  if (inbox_.empty()) return std::nullopt;
  WsMessage m = std::move(inbox_.front());
  inbox_.pop_front();
  return m;
}

std::optional<Json> WsClient::next_of_type(const std::string& type, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    // One deadline covers every skipped message. For example, with 5s, a non-matching message
    // after 2s leaves about 3s for the next wait.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    auto m = next(left);
    if (!m) return std::nullopt;
    // Parsing without exceptions turns non-JSON data into a value that is not an object, so it is
    // skipped.
    auto j = m->json();
    if (j.is_object() && j.value("type", "") == type) return j;
  }
}

bool WsClient::wait_closed(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [this] { return closed_; });
}

int WsClient::close_code() {
  std::lock_guard lock(mutex_);
  return close_code_;
}

void WsClient::close() {
  run_on_thread([&] {
    // Returns once the close frame has been queued, not when the peer answers.
    ws_.async_close(websocket::close_code::normal, [](beast::error_code) {});
  });
}

void WsClient::drop() {
  run_on_thread([&] {
    beast::error_code ignored;
    // Shutdown and close with no close frame, so the server sees the TCP connection end abruptly.
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).socket().close(ignored);
  });
}

}  // namespace quelvane::test
