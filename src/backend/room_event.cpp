/*
 * Turns one relay text frame into a RoomEvent by reading its string "type". Parsing never throws,
 * so text that is not a JSON object becomes Ignored. The four known types get fixed texts or a
 * rebuilt message; every other object, including one without a string type, passes whole as a
 * Message.
 */
#include "backend/room_event.h"

namespace quelvane {
namespace {

// A missing key gives the fallback, a string is returned as is, and any other JSON is serialised,
// so {"msg": 42} gives "42".
std::string text_field(const Json& object, const char* key, const char* fallback) {
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    return it->is_string() ? it->get<std::string>() : to_json_text(*it);
}

}  // namespace

RoomEvent interpret_room_frame(std::string_view frame) {
    RoomEvent event;
    // With exceptions off, invalid text yields a value that is not an object, which ends here as
    // Ignored.
    Json object = Json::parse(frame, nullptr, /*allow_exceptions=*/false);
    if (!object.is_object()) return event;

    const auto type_it = object.find("type");
    const std::string type = type_it != object.end() && type_it->is_string() ? type_it->get<std::string>() : "";
    if (type == "peer_connected") {
        event.kind = RoomEvent::Kind::PeerConnected;
    } else if (type == "peer_disconnected") {
        event.kind = RoomEvent::Kind::PeerDisconnected;
        event.text = "Karsi taraf baglantiyi kesti";
    } else if (type == "session_ended") {
        event.kind = RoomEvent::Kind::SessionEnded;
        const auto reason = object.find("reason");
        // Only the exact string "time_limit" passes through unchanged so the receiver can tell it
        // apart.
        const bool time_limit = reason != object.end() && reason->is_string() && *reason == "time_limit";
        event.text = time_limit ? "time_limit" : "Oturum sona erdi";
    } else if (type == "warning") {
        event.kind = RoomEvent::Kind::Message;
        event.message = Json::object();
        event.message["type"] = "warning";
        // Only type and msg are kept; a missing msg becomes "".
        event.message["msg"] = object.contains("msg") ? object["msg"] : Json("");
    } else if (type == "error") {
        event.kind = RoomEvent::Kind::Error;
        event.text = text_field(object, "msg", "Hata");
    } else {
        event.kind = RoomEvent::Kind::Message;
        event.message = std::move(object);
    }
    return event;
}

}  // namespace quelvane
