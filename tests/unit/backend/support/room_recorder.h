#pragma once
// Room callbacks that write what they see into an EventLog, in order:
// "message {json}", "connected", "disconnected {reason}", "error {text}".
#include "backend/room_callbacks.h"
#include "event_log.h"

namespace quelvane::testing {

inline RoomCallbacks logging_callbacks(EventLog& log) {
    RoomCallbacks callbacks;
    callbacks.on_message = [&log](const Json& m) { log.add("message " + to_json_text(m)); };
    callbacks.on_connected = [&log] { log.add("connected"); };
    callbacks.on_disconnected = [&log](const std::string& reason) { log.add("disconnected " + reason); };
    callbacks.on_error = [&log](const std::string& text) { log.add("error " + text); };
    return callbacks;
}

}  // namespace quelvane::testing
