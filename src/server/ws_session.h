#pragma once
// One relay peer. Every member is touched only on the session's strand; send, close_after_send
// and shutdown may be called from any thread and post there. Outgoing messages wait in a
// bounded queue: over the backlog, old screen frames are dropped (never input, files or
// relay messages); over the hard bound the peer is cut off.
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <memory>
#include <string>

#include "server/context.h"
#include "server/messages.h"
#include "server/room.h"

namespace quelvane::server {

class WsSession : public std::enable_shared_from_this<WsSession> {
 public:
  WsSession(boost::asio::ip::tcp::socket&& socket, Context& ctx, std::string address, std::string code, Role role);

  void run(boost::beast::http::request<boost::beast::http::string_body> request);
  void send(SharedText data, bool text, bool droppable);
  void close_after_send(boost::beast::websocket::close_code code = boost::beast::websocket::close_code::normal);
  void shutdown();

 private:
  struct Outgoing {
    SharedText data;
    bool text = true;
    bool droppable = false;
    bool close = false;
    boost::beast::websocket::close_code code = boost::beast::websocket::close_code::normal;
  };

  void on_accept(boost::system::error_code ec);
  void do_read();
  void on_read(boost::system::error_code ec);
  void on_first_frame(const std::string& text, bool is_text);
  void admit(const std::shared_ptr<Room>& room, std::int64_t user_id);
  void on_message(std::string_view text, bool is_text);
  void refuse(const std::string& msg, bool count_guess,
              boost::beast::websocket::close_code code = boost::beast::websocket::close_code::policy_error);
  void enqueue(Outgoing out);
  void drop_old_frames();
  void do_write();
  void on_write(boost::system::error_code ec);
  void cut_off();
  void finish();

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  Context& ctx_;
  const std::string address_;
  const std::string code_;
  const Role role_;
  boost::beast::flat_buffer in_;
  boost::asio::steady_timer hello_timer_;
  std::shared_ptr<Room> room_;
  std::deque<Outgoing> queue_;
  std::size_t queued_bytes_ = 0;
  bool admitted_ = false;
  bool left_ = false;
  bool reading_ = false;
  bool writing_ = false;
  bool closing_ = false;
  bool finished_ = false;
};

}  // namespace quelvane::server
