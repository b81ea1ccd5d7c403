/*
 * Accepts WebSocket connections on a loopback port and runs the script for each one on its own
 * thread, through a BeastRelayPeer over that stream. The accept thread and every peer thread hold
 * the shared State, which carries the acceptor, a mutex, the stopping flag, the descriptors of
 * live connections and the peer threads. The destructor sets stopping under the mutex and shuts
 * down the acceptor and every registered descriptor, so blocked accepts and reads fail. It then
 * joins the accept thread first and the peer threads after it.
 */
#include "scripted_relay.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <sys/socket.h>

namespace quelvane::testing {
namespace {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Stream errors never escape: read reports them as nullopt, and send and close ignore them.
class BeastRelayPeer final : public RelayPeer {
public:
    BeastRelayPeer(websocket::stream<tcp::socket>& ws, std::string target) : ws_(ws), target_(std::move(target)) {}
    const std::string& target() const override { return target_; }
    std::optional<std::string> read() override {
        beast::flat_buffer buffer;
        boost::system::error_code ec;
        ws_.read(buffer, ec);
        if (ec) return std::nullopt;
        return beast::buffers_to_string(buffer.data());
    }
    void send(const std::string& text) override {
        boost::system::error_code ec;
        ws_.text(true);
        ws_.write(asio::buffer(text), ec);
    }
    void close() override {
        boost::system::error_code ec;
        ws_.close(websocket::close_code::normal, ec);
    }

private:
    websocket::stream<tcp::socket>& ws_;
    std::string target_;
};

}  // namespace

struct ScriptedRelay::State {
    asio::io_context io;
    tcp::acceptor acceptor{io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::mutex mutex;
    bool stopping = false;
    std::vector<int> peer_fds;
    std::vector<std::thread> peers;
};

ScriptedRelay::ScriptedRelay(Script script, RelayOptions options) : state_(std::make_shared<State>()) {
    // script and options are copied into every peer thread, so each connection runs its own copy.
    accept_thread_ = std::thread([state = state_, script = std::move(script), options] {
        for (;;) {
            boost::system::error_code ec;
            tcp::socket socket(state->io);
            state->acceptor.accept(socket, ec);
            // The lock is held from the stopping check through registering the descriptor and
            // starting the thread. Either the destructor's shutdown pass sees this descriptor, or
            // this loop sees stopping and lets the socket close. peers is appended to only under
            // this lock.
            std::lock_guard lock(state->mutex);
            if (ec || state->stopping) break;
            state->peer_fds.push_back(socket.native_handle());
            state->peers.emplace_back([state, script, options, socket = std::move(socket)]() mutable {
                websocket::stream<tcp::socket> ws(std::move(socket));
                // Closes under the lock so the destructor never shuts down a reused descriptor.
                struct Unregister {
                    State& state;
                    tcp::socket& socket;
                    ~Unregister() {
                        std::lock_guard lock(state.mutex);
                        // The descriptor leaves peer_fds before the socket closes, while that
                        // number still belongs to this socket.
                        std::erase(state.peer_fds, socket.native_handle());
                        boost::system::error_code ignored;
                        socket.close(ignored);
                    }
                } unregister{*state, ws.next_layer()};
                boost::system::error_code peer_ec;
                beast::flat_buffer buffer;
                http::request<http::string_body> request;
                // The upgrade request is first read as plain HTTP, so it can be either refused
                // with a 403 or handed to accept.
                http::read(ws.next_layer(), buffer, request, peer_ec);
                if (peer_ec) return;
                if (options.refuse_upgrade) {
                    http::response<http::string_body> refusal{http::status::forbidden, 11};
                    refusal.body() = "no";
                    refusal.prepare_payload();
                    http::write(ws.next_layer(), refusal, peer_ec);
                    return;
                }
                // Zero removes Beast's limit on the size of incoming messages.
                ws.read_message_max(0);
                ws.accept(request, peer_ec);
                if (peer_ec) return;
                BeastRelayPeer peer(ws, std::string(request.target()));
                // The peer refers to ws, which lives until the script returns.
                script(peer);
            });
        }
    });
}

ScriptedRelay::~ScriptedRelay() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        ::shutdown(state_->acceptor.native_handle(), SHUT_RDWR);
        for (int fd : state_->peer_fds) ::shutdown(fd, SHUT_RDWR);  // ends scripts blocked in read
    }
    accept_thread_.join();
    // Peer threads are joined only after the accept thread has exited, when no more can be added
    // to peers.
    for (auto& peer : state_->peers) peer.join();
}

std::string ScriptedRelay::ws_base() const {
    return "ws://127.0.0.1:" + std::to_string(state_->acceptor.local_endpoint().port());
}

}  // namespace quelvane::testing
