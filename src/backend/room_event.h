#pragma once
// What one incoming relay frame means for the channel: which callback it leads to, with what.
// Pure; any thread.
#include <string>
#include <string_view>

#include "common/json_text.h"

namespace quelvane {

struct RoomEvent {
    enum class Kind {
        Ignored,           // not JSON, or JSON that is not an object
        PeerConnected,     // on_connected()
        PeerDisconnected,  // on_disconnected(text)
        SessionEnded,      // on_disconnected(text)
        Message,           // on_message(message)
        Error,             // on_error(text)
    };
    Kind kind = Kind::Ignored;
    std::string text;
    Json message;
};

RoomEvent interpret_room_frame(std::string_view frame);

}  // namespace quelvane
