/*
 * Runs a small HTTP/1.1 server on a loopback port the OS picks, serving one connection at a time.
 * The constructor starts a thread that accepts a connection, reads one request, records it under
 * mutex_, asks the script for an answer and writes it before closing. The thread and the
 * destructor share stopping_, mutex_ and stopped_: the destructor sets the flag, wakes a silent
 * answer and shuts the listening socket so that a blocked accept returns. requests() copies the
 * log under the same mutex, so a test can read it while the thread runs.
 */
#include "scripted_http_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <sys/socket.h>

namespace quelvane::testing {
namespace {
namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
}  // namespace

// Port 0 lets the OS choose a free port, which is read back through local_endpoint.
struct ScriptedHttpServerState {
    asio::io_context io;
    tcp::acceptor acceptor{io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
};

ScriptedHttpServer::ScriptedHttpServer(Script script) : script_(std::move(script)) {
    auto state = std::make_shared<ScriptedHttpServerState>();
    port_ = state->acceptor.local_endpoint().port();
    listen_fd_ = state->acceptor.native_handle();
    // Once the constructor returns, the thread's copy of state is what keeps the io_context and
    // acceptor alive.
    thread_ = std::thread([this, state] {
        while (!stopping_) {
            boost::system::error_code ec;
            tcp::socket socket(state->io);
            state->acceptor.accept(socket, ec);
            // Checking stopping_ after accept also catches a connection that arrived just as the
            // destructor shut the socket.
            if (ec || stopping_) break;
            boost::beast::flat_buffer buffer;
            http::request<http::string_body> request;
            http::read(socket, buffer, request, ec);
            // A request that fails to parse is not recorded, and its connection is dropped.
            if (ec) continue;
            RecordedRequest recorded{std::string(request.method_string()), std::string(request.target()), {},
                                     request.body()};
            for (const auto& field : request) {
                std::string name(field.name_string());
                // Names are lower-cased, and a repeated header name keeps only its last value.
                for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                recorded.headers[name] = std::string(field.value());
            }
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(recorded);
            }
            const ScriptedAnswer answer = script_(recorded);
            if (answer.silent) {
                std::unique_lock lock(mutex_);
                // The destructor sets stopping_ under mutex_, so the flag cannot change between
                // this check and the wait, and the notify cannot be lost. Until then the client's
                // connection stays open and gets no answer.
                stopped_.wait(lock, [this] { return stopping_.load(); });
                break;
            }
            http::response<http::string_body> response{static_cast<http::status>(answer.status), 11};
            if (!answer.reason.empty()) response.reason(answer.reason);
            if (!answer.content_type.empty()) response.set(http::field::content_type, answer.content_type);
            response.body() = answer.body;
            // With prepare_payload this sets Content-Length and marks the connection to close,
            // since each connection carries one exchange.
            response.keep_alive(false);
            response.prepare_payload();
            http::write(socket, response, ec);
            socket.shutdown(tcp::socket::shutdown_both, ec);
        }
    });
}

ScriptedHttpServer::~ScriptedHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    ::shutdown(listen_fd_, SHUT_RDWR);  // wakes a blocking accept
    thread_.join();
}

std::string ScriptedHttpServer::base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<RecordedRequest> ScriptedHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

}  // namespace quelvane::testing
