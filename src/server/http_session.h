#pragma once
// One HTTP connection: reads requests, runs the API off the network threads, writes answers;
// hands a WebSocket upgrade under /ws/{room_code}/{role} to a relay session.
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <memory>
#include <optional>

#include "server/context.h"
#include "server/http_util.h"

namespace quelvane::server {

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(boost::asio::ip::tcp::socket&& socket, Context& ctx);
  void run();

 private:
  void do_read();
  void on_read(boost::beast::error_code ec);
  void upgrade();
  void write(Response res);

  boost::beast::tcp_stream stream_;
  boost::beast::flat_buffer buffer_;
  Context& ctx_;
  std::string address_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
};

}  // namespace quelvane::server
