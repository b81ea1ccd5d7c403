/*
 * Serves the HTTP traffic of one TCP connection. It reads a request, hands API calls to the
 * blocking thread pool and writes the answer back on the connection's executor, then reads again
 * for as long as keep-alive holds. A WebSocket upgrade for /ws/{code}/{role} instead passes the
 * socket to a new WsSession. Each asynchronous step captures shared_from_this, so the session
 * lives as long as any of its operations is pending.
 */
#include "server/http_session.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/websocket.hpp>

#include "server/api.h"
#include "server/ws_session.h"

namespace quelvane::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

namespace {
constexpr std::size_t kBodyLimit = 64 * 1024;
constexpr auto kRequestTimeout = std::chrono::seconds(30);
}  // namespace

HttpSession::HttpSession(net::ip::tcp::socket&& socket, Context& ctx) : stream_(std::move(socket)), ctx_(ctx) {
  beast::error_code ec;
  auto endpoint = stream_.socket().remote_endpoint(ec);
  // The peer address is read once. If that fails, "unknown" becomes the address passed to the API
  // for every request on this connection.
  address_ = ec ? "unknown" : endpoint.address().to_string();
}

void HttpSession::run() {
  net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->do_read(); });
}

void HttpSession::do_read() {
  // A fresh parser is made for each request. Its limits make oversized bodies or headers fail the
  // read with an error instead of being buffered.
  parser_.emplace();
  parser_->body_limit(kBodyLimit);
  parser_->header_limit(16 * 1024);
  stream_.expires_after(kRequestTimeout);
  http::async_read(stream_, buffer_, *parser_,
                   [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_read(ec); });
}

void HttpSession::on_read(beast::error_code ec) {
  // A closed, timed-out or cancelled read ends the connection quietly with a send-side shutdown.
  if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::operation_aborted) {
    beast::error_code ignored;
    stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    return;
  }
  if (ec) {
    // A request we cannot parse: answer once, then close.
    Request req;
    req.version(11);
    req.keep_alive(false);
    if (ec == http::error::body_limit) {
      write(detail_response(req, Status::payload_too_large, "Istek cok buyuk."));
    } else if (ec.category() == http::make_error_code(http::error::bad_target).category()) {
      write(detail_response(req, Status::bad_request, "Gecersiz istek."));
    }
    return;
  }
  if (ctx_.settings.behind_proxy) {
    // The proxy appends the address it saw; earlier entries are the client's own claims.
    auto forwarded = parser_->get()["X-Forwarded-For"];
    auto last = forwarded.substr(forwarded.rfind(',') == beast::string_view::npos ? 0 : forwarded.rfind(',') + 1);
    while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
    if (!last.empty()) address_ = std::string(last);
  }
  if (beast::websocket::is_upgrade(parser_->get())) {
    upgrade();
    return;
  }
  auto req = std::make_shared<Request>(parser_->release());
  // handle may block, so it runs on the pool. The answer is posted back to the stream's executor,
  // so that only that executor touches the stream.
  net::post(ctx_.blocking, [self = shared_from_this(), req] {
    Response res = self->ctx_.api.handle(*req, self->address_);
    net::post(self->stream_.get_executor(),
              [self, res = std::make_shared<Response>(std::move(res))]() mutable { self->write(std::move(*res)); });
  });
}

void HttpSession::upgrade() {
  auto path = target_path(target_of(parser_->get()));
  // /ws/{room_code}/{role}
  constexpr std::string_view prefix = "/ws/";
  // Example: /ws/AB12/host/ gives code AB12 and role host once the trailing slash is dropped. A
  // path outside /ws/ yields an empty code and a 404.
  std::string_view rest = path.substr(0, prefix.size()) == prefix ? path.substr(prefix.size()) : std::string_view();
  auto slash = rest.find('/');
  std::string_view code = rest.substr(0, slash);
  std::string_view role = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  if (!role.empty() && role.back() == '/') role.remove_suffix(1);
  if (code.empty() || code.size() > 32 || (role != "host" && role != "client")) {
    Request req = parser_->release();
    req.keep_alive(false);
    write(detail_response(req, Status::not_found, "Bulunamadi."));
    return;
  }
  // The HTTP timeout is cleared before the socket is released to the WebSocket session.
  stream_.expires_never();
  auto session = std::make_shared<WsSession>(stream_.release_socket(), ctx_, address_, std::string(code),
                                             role == "host" ? Role::host : Role::client);
  // The parsed upgrade request is passed on together with the socket.
  session->run(parser_->release());
}

void HttpSession::write(Response res) {
  auto sp = std::make_shared<Response>(std::move(res));
  // Each write restarts the 30-second timer, so a client that stalls while reading the answer is
  // cut off.
  stream_.expires_after(kRequestTimeout);
  http::async_write(stream_, *sp, [self = shared_from_this(), sp](beast::error_code ec, std::size_t) {
    if (ec) return;
    // Without keep-alive, the send side is shut after the write and no new read starts. A failed
    // write likewise ends the read loop.
    if (!sp->keep_alive()) {
      beast::error_code ignored;
      self->stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
      return;
    }
    self->do_read();
  });
}

}  // namespace quelvane::server
