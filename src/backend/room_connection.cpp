/*
 * Owns one RoomChannel through a shared_ptr, building its address and first frame at construction
 * and forwarding every call. Because the channel's thread holds its own reference, the destructor
 * only abandons the channel and never waits for that thread.
 */
#include "backend/room_connection.h"

#include "backend/room_channel.h"

namespace quelvane {

// Host with token "abc" gives {"token":"abc"}; client with {"name":"x"} gives
// {"type":"client_hello","name":"x"}, and a payload key "type" overwrites the tag. Any other case
// gives "", and then no first frame is written.
std::string room_first_frame(const std::string& role, const std::string& token, const Json& hello_payload) {
    if (role == "host" && !token.empty()) {
        Json frame = Json::object();
        frame["token"] = token;
        return to_json_text(frame);
    }
    if (role == "client" && hello_payload.is_object() && !hello_payload.empty()) {
        Json frame = Json::object();
        frame["type"] = "client_hello";
        for (const auto& [key, value] : hello_payload.items()) frame[key] = value;
        return to_json_text(frame);
    }
    return "";
}

RoomConnection::RoomConnection(std::string room_code, std::string role, std::string token, Json hello_payload,
                               RoomCallbacks callbacks, std::string ws_base, RoomKeepalive keepalive)
    : room_code_(std::move(room_code)), role_(std::move(role)) {
    channel_ = std::make_shared<RoomChannel>(ws_base + "/ws/" + room_code_ + "/" + role_,
                                             room_first_frame(role_, token, hello_payload),
                                             std::move(callbacks), keepalive);
}

// Abandon rather than disconnect: no "leave" is sent and no callback starts afterwards.
RoomConnection::~RoomConnection() { channel_->abandon(); }

void RoomConnection::connect() { channel_->start(); }

void RoomConnection::send(const Json& message) noexcept {
    try {
        // Serialising happens before the noexcept channel call, so its failure is caught here.
        channel_->send_text(to_json_text(message));
    } catch (...) {
        // A message that cannot be written out is lost, like any failed send.
    }
}

void RoomConnection::send_text(std::string_view json_text) noexcept { channel_->send_text(json_text); }

void RoomConnection::disconnect() noexcept { channel_->disconnect(); }

bool RoomConnection::connected() const noexcept { return channel_->connected(); }

}  // namespace quelvane
