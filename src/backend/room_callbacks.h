#pragma once
// The four callbacks of a room connection. Each may be left empty (then it is skipped). All four
// run on the connection's channel thread, one incoming frame at a time.
#include <functional>
#include <string>

#include "common/json_text.h"

namespace quelvane {

struct RoomCallbacks {
    std::function<void(const Json& message)> on_message;      // every message not handled below
    std::function<void()> on_connected;                       // "peer_connected"
    std::function<void(const std::string& reason)> on_disconnected;
    std::function<void(const std::string& text)> on_error;
};

}  // namespace quelvane
