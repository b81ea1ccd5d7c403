#pragma once
// The loopback HTTP server of one Google sign-in, on 127.0.0.1 and one port.
//   GET  /auth/callback...  -> 200, the callback page
//   POST /auth/token...     -> takes the token post (a JSON object; anything else counts as {}),
//                              answers 200 {"ok": true}. Refused: an Origin other than this
//                              server's own (403), a Content-Type other than application/json
//                              (415), a body over 64 KiB (413).
//   anything else           -> 404 (other methods: 501), no body
// Threads: constructed, started, waited on and stopped by the one signing-in thread. The accept
// loop runs on a thread of its own; each request on a short detached thread. It logs nothing.
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "common/json_text.h"

namespace quelvane {

struct CallbackServerState;

class OAuthCallbackServer {
public:
    static constexpr std::size_t kMaxBody = 64 * 1024;

    // Binds at once; throws boost::system::system_error (the system's message) when the port is taken.
    explicit OAuthCallbackServer(unsigned short port);
    ~OAuthCallbackServer();
    OAuthCallbackServer(const OAuthCallbackServer&) = delete;
    OAuthCallbackServer& operator=(const OAuthCallbackServer&) = delete;

    unsigned short port() const noexcept { return port_; }
    void start();
    // The object of the last token post, once one came; nothing after `timeout`.
    std::optional<Json> wait_for_token_post(std::chrono::milliseconds timeout);
    // Stops accepting and closes the listening socket; requests already being answered finish.
    void stop();

private:
    unsigned short port_;
    std::shared_ptr<CallbackServerState> state_;
    std::thread loop_;
};

}  // namespace quelvane
