/*
 * Accepts TCP connections on one acceptor and gives each accepted socket its own strand and a new
 * HTTP session. The accept loop re-arms itself after each completion until stop closes the
 * acceptor. The lambda's shared_from_this keeps the listener alive while an accept is pending.
 */
#include "server/listener.h"

#include <boost/asio/dispatch.hpp>

#include "server/http_session.h"
#include "server/log.h"

namespace quelvane::server {

namespace net = boost::asio;

Listener::Listener(net::io_context& ioc, const net::ip::tcp::endpoint& endpoint, Context& ctx)
    : ioc_(ioc), acceptor_(net::make_strand(ioc)), ctx_(ctx) {
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(net::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(net::socket_base::max_listen_connections);
}

void Listener::run() { do_accept(); }

// The close runs on the acceptor's strand; the pending accept then completes with
// operation_aborted, and the loop ends without re-arming.
void Listener::stop() {
  net::dispatch(acceptor_.get_executor(), [self = shared_from_this()] {
    boost::system::error_code ignored;
    self->acceptor_.close(ignored);
  });
}

void Listener::do_accept() {
  acceptor_.async_accept(net::make_strand(ioc_), [self = shared_from_this()](boost::system::error_code ec,
                                                                             net::ip::tcp::socket socket) {
    if (ec == net::error::operation_aborted || !self->acceptor_.is_open()) return;
    if (!ec) {
      boost::system::error_code ignored;
      // Turns off Nagle's delay for small answers; if this fails, the session still starts.
      socket.set_option(net::ip::tcp::no_delay(true), ignored);
      std::make_shared<HttpSession>(std::move(socket), self->ctx_)->run();
    } else {
      log_warn("accept failed: " + ec.message());
    }
    self->do_accept();
  });
}

}  // namespace quelvane::server
