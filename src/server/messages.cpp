/*
 * Builds JSON messages written by the relay, such as {"type":"warning","msg":...}, as shared
 * immutable text, so one message can go to both peers.
 */
#include "server/messages.h"

#include "common/json_text.h"

namespace quelvane::server {

SharedText relay_message(const char* type) {
  Json msg;
  msg["type"] = type;
  return std::make_shared<const std::string>(to_json_text(msg));
}

SharedText relay_message(const char* type, const char* key, const std::string& value) {
  Json msg;
  msg["type"] = type;
  msg[key] = value;
  return std::make_shared<const std::string>(to_json_text(msg));
}

}  // namespace quelvane::server
