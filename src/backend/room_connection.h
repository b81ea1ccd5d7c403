#pragma once
// The link of one mode window to the relay for one room, as "host" or "client".
//
// Threads:
//  - connect() starts a channel thread of its own (the process does not wait for it at exit)
//    and returns at once. All four callbacks run on that thread, one incoming frame at a time;
//    the next frame is read only after the callbacks for the current one have returned.
//  - send()/send_text() may be called from any threads at once, including from a callback:
//    each message leaves whole in one frame; the caller waits while its frame is written
//    (no queue of our own: a slow link slows the sender). They never throw; before connect(),
//    before the socket is open and after it closed they do nothing.
//  - disconnect() from any thread (a callback too): sends "leave", then closes. Never throws.
//  - The destructor may run on any thread, including inside one of this connection's own
//    callbacks. Once it has returned on another thread, no callback is running or will run;
//    called inside a callback, no further callback starts. It closes the socket without "leave".
//    Do not destroy the connection from a thread that a running callback is waiting for.
//  - A callback that throws, or a frame that is not a JSON object, is skipped; the channel goes on.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "backend/backend_settings.h"
#include "backend/room_callbacks.h"
#include "common/json_text.h"

namespace quelvane {

class RoomChannel;

struct RoomKeepalive {
    std::chrono::milliseconds ping_interval{20000};
    std::chrono::milliseconds pong_timeout{10000};
};

class RoomConnection {
public:
    // No network activity. The address is "{ws_base}/ws/{room_code}/{role}", joined as is.
    // The host sends `token` as its first frame (when non-empty); the client sends
    // `client_hello` with the keys of `hello_payload` (when it has any).
    RoomConnection(std::string room_code, std::string role, std::string token = "",
                   Json hello_payload = Json::object(), RoomCallbacks callbacks = {},
                   std::string ws_base = ws_url(), RoomKeepalive keepalive = {});
    ~RoomConnection();
    RoomConnection(const RoomConnection&) = delete;
    RoomConnection& operator=(const RoomConnection&) = delete;

    void connect();
    void send(const Json& message) noexcept;
    // `json_text` must already be one JSON object in the system's text form.
    void send_text(std::string_view json_text) noexcept;
    void disconnect() noexcept;

    // True after "peer_connected"; false after "peer_disconnected" and after the close. Reports only.
    bool connected() const noexcept;
    const std::string& room_code() const noexcept { return room_code_; }
    const std::string& role() const noexcept { return role_; }

private:
    std::string room_code_;
    std::string role_;
    std::shared_ptr<RoomChannel> channel_;
};

// The first frame a side sends on open, or "" when it sends none.
std::string room_first_frame(const std::string& role, const std::string& token, const Json& hello_payload);

}  // namespace quelvane
