/*
 * Serves the loopback callback of one sign-in with Boost.Beast. A shared CallbackServerState holds
 * the acceptor, its io_context, and the payload and event flag guarded by a mutex. start() runs
 * the io_context on its own thread. There accept_next re-arms itself after each connection and
 * hands the raw descriptor to a detached serve_one thread that has its own io_context. serve_one
 * reads one request and route picks the answer; a token post stores the payload and wakes
 * wait_for_token_post. Each closure holds the state by shared_ptr, so request threads may outlive
 * the server object.
 */
#include "account/oauth_callback_server.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <condition_variable>
#include <mutex>

#include "account/callback_page.h"

namespace quelvane {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// io must stay declared before acceptor: members are built in declaration order, and the acceptor
// binds on io in the constructor's init list.
struct CallbackServerState {
    explicit CallbackServerState(unsigned short port)
        : own_origin("http://127.0.0.1:" + std::to_string(port)),
          acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), port)) {}

    const std::string own_origin;
    asio::io_context io;
    tcp::acceptor acceptor;
    std::mutex mutex;
    std::condition_variable posted;
    // Set by a token post and never reset, so a wait that begins after the post still returns at
    // once. A later post overwrites payload.
    bool event = false;
    Json payload = Json::object();
};

namespace {

constexpr int kSocketTimeoutSeconds = 10;
// Upper bound on the bytes discarded after answering, so a peer that keeps sending cannot keep a
// request thread reading for ever.
constexpr std::size_t kMaxDrain = 1024 * 1024;

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool is_json_media_type(std::string_view content_type) {
    // Only the part before ';' counts, lowercased and trimmed of blanks and tabs.
    // 'Application/JSON ; charset=utf-8' yields 'application/json'; an empty or blank type fails
    // because first is npos.
    const auto media = lower(content_type.substr(0, content_type.find(';')));
    const auto first = media.find_first_not_of(" \t");
    const auto last = media.find_last_not_of(" \t");
    return first != std::string::npos && media.substr(first, last - first + 1) == "application/json";
}

http::response<http::string_body> answer(http::status status, std::string content_type = "", std::string body = "") {
    // HTTP/1.1 (11), never kept alive, so each connection carries exactly one request.
    // prepare_payload sets Content-Length from the body.
    http::response<http::string_body> response{status, 11};
    if (!content_type.empty()) response.set(http::field::content_type, content_type);
    response.body() = std::move(body);
    response.keep_alive(false);
    response.prepare_payload();
    return response;
}

http::response<http::string_body> take_token_post(CallbackServerState& state,
                                                  const http::request<http::string_body>& request) {
    const auto origin = request.find(http::field::origin);
    // A missing Origin is accepted; only an Origin that is present and differs from this server's
    // own is refused.
    if (origin != request.end() && origin->value() != state.own_origin) return answer(http::status::forbidden);
    const auto type = request.find(http::field::content_type);
    if (type == request.end() || !is_json_media_type({type->value().data(), type->value().size()})) return answer(http::status::unsupported_media_type);

    // Parsed without exceptions. Invalid JSON gives a discarded value, which, like any value that
    // is not an object, is replaced by an empty object and still counts as a post.
    Json payload = Json::parse(request.body(), nullptr, /*allow_exceptions=*/false);
    if (!payload.is_object()) payload = Json::object();
    {
        std::lock_guard lock(state.mutex);
        state.payload = std::move(payload);
        state.event = true;
    }
    // Notified after the lock is released, so the waiter that wakes does not at once block on the
    // mutex.
    state.posted.notify_all();
    return answer(http::status::ok, "application/json", R"({"ok": true})");
}

http::response<http::string_body> route(CallbackServerState& state, const http::request<http::string_body>& request) {
    const std::string_view target(request.target().data(), request.target().size());
    if (request.method() == http::verb::get) {
        // A prefix match, so a query string such as /auth/callback?x=1 is served the same page.
        if (starts_with(target, "/auth/callback")) {
            return answer(http::status::ok, "text/html; charset=utf-8", callback_page_html());
        }
        return answer(http::status::not_found);
    }
    if (request.method() == http::verb::post) {
        if (starts_with(target, "/auth/token")) return take_token_post(state, request);
        return answer(http::status::not_found);
    }
    return answer(http::status::not_implemented);
}

void serve_one(std::shared_ptr<CallbackServerState> state, int fd) {
    // The connection lives on an io_context of its own thread, apart from the loop's.
    asio::io_context local;
    beast::error_code ec;
    tcp::socket socket(local);
    // The descriptor was released by the accept loop; assigning it here makes this socket its
    // owner, and it is closed when the function returns.
    socket.assign(tcp::v4(), fd, ec);
    if (ec) return;
    // A silent client must not hold its thread for ever.
    const timeval limit{kSocketTimeoutSeconds, 0};
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);

    beast::flat_buffer buffer;
    http::request_parser<http::string_body> parser;
    parser.body_limit(OAuthCallbackServer::kMaxBody);
    http::read(socket, buffer, parser, ec);
    // An over-limit body gets 413 without routing; other read errors, such as a timeout, a closed
    // peer or a malformed request, get no answer.
    if (ec == http::error::body_limit) {
        http::write(socket, answer(http::status::payload_too_large), ec);
    } else if (!ec) {
        http::write(socket, route(*state, parser.get()), ec);
    }
    // Closing with unread input would reset the connection and could drop the answer before
    // the peer reads it: end our side, then take what is left (bounded) until the peer closes.
    socket.shutdown(tcp::socket::shutdown_send, ec);
    char sink[4096];
    // At end of stream read_some reports an error, which ends the loop; at most about 1 MiB is
    // read before the socket closes.
    for (std::size_t drained = 0; !ec && drained < kMaxDrain;) drained += socket.read_some(asio::buffer(sink), ec);
}

void accept_next(const std::shared_ptr<CallbackServerState>& state) {
    state->acceptor.async_accept([state](beast::error_code ec, tcp::socket socket) {
        // Not re-armed after an error, so closing the acceptor ends the chain and lets io.run()
        // return once no work is left.
        if (ec) return;  // closed by stop()
        beast::error_code release_ec;
        // Released so the connection can move to a thread with its own io_context; a failed
        // release skips this connection and keeps accepting.
        const int fd = socket.release(release_ec);
        if (release_ec) return accept_next(state);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        std::thread(serve_one, state, fd).detach();
        accept_next(state);
    });
}

}  // namespace

// The state's constructor binds the acceptor, so a taken port throws here before any thread
// exists.
OAuthCallbackServer::OAuthCallbackServer(unsigned short port)
    : port_(port), state_(std::make_shared<CallbackServerState>(port)) {
    // Programs we start (the browser) must not keep the port open after we close it.
    ::fcntl(state_->acceptor.native_handle(), F_SETFD, FD_CLOEXEC);
}

OAuthCallbackServer::~OAuthCallbackServer() { stop(); }

void OAuthCallbackServer::start() {
    // A second start does nothing. The first accept is queued before run, so io.run() has work and
    // does not return at once.
    if (loop_.joinable()) return;
    accept_next(state_);
    loop_ = std::thread([state = state_] { state->io.run(); });
}

std::optional<Json> OAuthCallbackServer::wait_for_token_post(std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->mutex);
    // The predicate guards against spurious wakeups and returns at once when a post came before
    // the wait began.
    if (!state_->posted.wait_for(lock, timeout, [&] { return state_->event; })) return std::nullopt;
    // Copied out under the lock, so a later post cannot change the returned object.
    return state_->payload;
}

void OAuthCallbackServer::stop() {
    if (loop_.joinable()) {
        // The close is posted to run on the loop thread, because an asio acceptor must not be used
        // from two threads at once. It cancels the pending accept, so the loop runs dry and join
        // returns.
        asio::post(state_->io, [state = state_] {
            beast::error_code ignored;
            state->acceptor.close(ignored);
        });
        loop_.join();
    } else {
        // Reached when the server never started, and on a second stop such as the destructor's
        // after an explicit one; closing an acceptor that is already closed only sets the ignored
        // error.
        beast::error_code ignored;
        state_->acceptor.close(ignored);
    }
}

}  // namespace quelvane
