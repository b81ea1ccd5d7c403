#pragma once
// The REST API. `handle` may block (password hashing, the store): callers run it off the
// network threads. Every answer body is JSON, every refusal a status with `detail`.
#include <optional>
#include <string>

#include "server/http_util.h"
#include "server/rate_limiter.h"
#include "server/settings.h"
#include "server/store.h"
#include "server/tokens.h"

namespace quelvane::server {

class RoomRegistry;

class Api {
 public:
  Api(const Settings& settings, Store& store, Tokens& tokens, RoomRegistry& rooms);

  Response handle(const Request& req, const std::string& address);

 private:
  Response register_user(const Request& req);
  Response login(const Request& req, const std::string& address);
  Response me(const Request& req);
  Response plans(const Request& req);
  Response create_room(const Request& req);
  Response devices(const Request& req);
  Response health(const Request& req);
  Response dev_authorize(const Request& req);

  User user_of_bearer(const Request& req);
  User user_of_token(const std::string& token);
  Json limits_of(const std::string& plan_id);

  const Settings& settings_;
  Store& store_;
  Tokens& tokens_;
  RoomRegistry& rooms_;
  RateLimiter login_by_email_;
  RateLimiter login_by_address_;
};

// Parsing helpers shared by the handlers.
Json parse_object_body(const Request& req);
std::string text_field(const Json& body, const char* key, bool required);
// Lower-cased and trimmed; nothing when it is not a plausible address.
std::optional<std::string> normalize_email(std::string_view text);

}  // namespace quelvane::server
