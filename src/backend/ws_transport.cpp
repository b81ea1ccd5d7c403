/*
 * Implements one WebSocket connection over plain TCP or TLS, with the choice made at compile time
 * by the stream type. async_open chains name resolution, a TCP connect under a 15 s limit, for wss
 * a TLS handshake with SNI and host-name checking, then the WebSocket upgrade under its own 10 s
 * limit; any error goes straight to the caller's done. Every operation runs on the io_context
 * given at construction, and abort() shuts the socket so pending operations complete with an
 * error.
 */
#include "backend/ws_transport.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <optional>
#include <type_traits>

namespace quelvane {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

constexpr auto kConnectTimeout = std::chrono::seconds(15);
constexpr auto kHandshakeTimeout = std::chrono::seconds(10);

using PlainStream = websocket::stream<beast::tcp_stream>;
using TlsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

template <class Stream>
class BasicWsTransport final : public WsTransport {
public:
    static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

    // tls_ is declared before ws_, so it already exists as an empty optional when make_stream
    // fills it, and it is destroyed after the stream.
    BasicWsTransport(asio::io_context& io, WsAddress address)
        : address_(std::move(address)), resolver_(io), ws_(make_stream(io)) {}

    void async_open(Done done) override {
        resolver_.async_resolve(address_.host, address_.port,
            [this, done = std::move(done)](error_code ec, tcp::resolver::results_type results) mutable {
                if (ec) return done(ec);
                // The connect limit lives on the TCP layer and is lifted again in upgrade().
                beast::get_lowest_layer(ws_).expires_after(kConnectTimeout);
                beast::get_lowest_layer(ws_).async_connect(results,
                    [this, done = std::move(done)](error_code ec, const tcp::endpoint&) mutable {
                        if (ec) return done(ec);
                        secure_then_upgrade(std::move(done));
                    });
            });
    }

    void async_write_text(asio::const_buffer text, Done done) override {
        ws_.async_write(text, [done = std::move(done)](error_code ec, std::size_t) { done(ec); });
    }

    void async_read(beast::flat_buffer& buffer, Done done) override {
        ws_.async_read(buffer, [done = std::move(done)](error_code ec, std::size_t) { done(ec); });
    }

    void async_ping(Done done) override { ws_.async_ping({}, std::move(done)); }

    void async_close(Done done) override { ws_.async_close(websocket::close_code::normal, std::move(done)); }

    void set_pong_observer(std::function<void()> observer) override {
        // Beast calls this for control frames seen while a read is pending, so pongs are noticed
        // only while a read is outstanding; pings and close frames are ignored.
        ws_.control_callback([observer = std::move(observer)](websocket::frame_type kind, beast::string_view) {
            if (kind == websocket::frame_type::pong) observer();
        });
    }

    void abort() override {
        // Shutdown and close make every pending operation end with an error; errors are ignored
        // because the socket may be closed already or never opened.
        resolver_.cancel();
        error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

private:
    Stream make_stream(asio::io_context& io) {
        if constexpr (kTls) {
            tls_.emplace(asio::ssl::context::tls_client);
            tls_->set_default_verify_paths();
            tls_->set_verify_mode(asio::ssl::verify_peer);
            return Stream(io, *tls_);
        } else {
            return Stream(io);
        }
    }

    void secure_then_upgrade(Done done) {
        if constexpr (kTls) {
            auto& tls_stream = ws_.next_layer();
            // SNI lets the server choose the right certificate, and the verify callback checks it
            // against the same host name.
            SSL_set_tlsext_host_name(tls_stream.native_handle(), address_.host.c_str());
            tls_stream.set_verify_callback(asio::ssl::host_name_verification(address_.host));
            tls_stream.async_handshake(asio::ssl::stream_base::client,
                [this, done = std::move(done)](error_code ec) mutable {
                    if (ec) return done(ec);
                    upgrade(std::move(done));
                });
        } else {
            upgrade(std::move(done));
        }
    }

    void upgrade(Done done) {
        beast::get_lowest_layer(ws_).expires_never();  // the WebSocket layer keeps its own time
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = kHandshakeTimeout;
        // No idle limit or automatic pings here, because RoomChannel keeps liveness with its own
        // ping timer.
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        ws_.set_option(timeouts);
        ws_.text(true);
        ws_.auto_fragment(false);  // each message leaves as one frame, whatever its size
        ws_.read_message_max(0);   // no size limit of our own on incoming messages
        // The Host header keeps any port as written, e.g. "example.org:8443".
        ws_.async_handshake(address_.host_header, address_.target, std::move(done));
    }

    WsAddress address_;
    tcp::resolver resolver_;
    std::optional<asio::ssl::context> tls_;  // wss only; must outlive the stream
    Stream ws_;
};

}  // namespace

std::unique_ptr<WsTransport> make_ws_transport(asio::io_context& io, const WsAddress& address) {
    // The address's tls flag picks the TLS or plain variant.
    if (address.tls) return std::make_unique<BasicWsTransport<TlsStream>>(io, address);
    return std::make_unique<BasicWsTransport<PlainStream>>(io, address);
}

}  // namespace quelvane
