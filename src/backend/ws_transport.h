#pragma once
// Internal: one WebSocket client connection (ws or wss) driven by asynchronous operations.
// Every member is called on the io_context's thread only; at most one operation of each kind
// (read, write, ping, close) may be in flight, as Beast allows.
#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <functional>
#include <memory>

#include "backend/ws_address.h"

namespace quelvane {

class WsTransport {
public:
    using Done = std::function<void(boost::system::error_code)>;
    virtual ~WsTransport() = default;

    // Resolve, connect, TLS (system roots, host name checked), WebSocket upgrade.
    virtual void async_open(Done done) = 0;
    virtual void async_write_text(boost::asio::const_buffer text, Done done) = 0;
    virtual void async_read(boost::beast::flat_buffer& buffer, Done done) = 0;
    virtual void async_ping(Done done) = 0;
    virtual void async_close(Done done) = 0;
    // Called for every pong that a pending read sees.
    virtual void set_pong_observer(std::function<void()> observer) = 0;
    // Closes the socket at once; pending operations complete with an error.
    virtual void abort() = 0;
};

std::unique_ptr<WsTransport> make_ws_transport(boost::asio::io_context& io, const WsAddress& address);

}  // namespace quelvane
