/*
 * Implements the API's request handlers. Each one parses a JSON body or the Authorization header,
 * checks it, calls the store, the tokens or the room registry, and returns a JSON answer through
 * json_response. Refusals are thrown as ApiError with a status and a user-facing message, and the
 * router turns these into detail responses. Bearer tokens and body tokens both resolve through
 * user_of_token, so an invalid token gives the same 401 text in both cases.
 */
#include "server/api.h"

#include <ctime>

#include "server/log.h"
#include "server/passwords.h"
#include "server/room_registry.h"

namespace quelvane::server {

namespace http = boost::beast::http;

namespace {
constexpr std::size_t kMinPassword = 8;
constexpr std::size_t kMaxPassword = 1024;
const char* const kBadSession = "Oturum gecersiz veya suresi dolmus. Lutfen tekrar giris yapin.";

// Formats milliseconds since the epoch as UTC with whole seconds; the millisecond part is dropped,
// so 1700000000123 and 1700000000999 give the same text, ending in +00:00.
std::string iso_utc(std::int64_t millis) {
  std::time_t secs = static_cast<std::time_t>(millis / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+00:00", &tm);
  return text;
}
}  // namespace

User Api::user_of_token(const std::string& token) {
  auto user = tokens_.resolve(token);
  if (!user) throw ApiError(Status::unauthorized, kBadSession);
  return *user;
}

User Api::user_of_bearer(const Request& req) {
  auto header = req[http::field::authorization];
  // The scheme is matched case-insensitively, so "bearer abc" is accepted. A header shorter than 7
  // characters, or one with another scheme, gets the bad-session 401.
  if (header.size() < 7 || !boost::beast::iequals(header.substr(0, 7), "Bearer ")) {
    throw ApiError(Status::unauthorized, kBadSession);
  }
  auto token = header.substr(7);
  while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
  return user_of_token(std::string(token));
}

Json Api::limits_of(const std::string& plan_id) {
  auto plan = store_.plan(plan_id);
  Json limits;
  // A plan id missing from the store yields the fallback limits 0, 1 and false, the same values
  // create_room uses when it builds a missing plan.
  limits["max_secs"] = plan ? plan->max_secs : 0;
  limits["max_concurrent"] = plan ? plan->max_concurrent : 1;
  limits["file_transfer"] = plan ? plan->file_transfer : false;
  return limits;
}

Response Api::register_user(const Request& req) {
  auto body = parse_object_body(req);
  auto email = normalize_email(text_field(body, "email", true));
  if (!email) throw ApiError(Status::bad_request, "Gecersiz email adresi.");
  auto password = text_field(body, "password", true);
  if (password.size() < kMinPassword) throw ApiError(Status::bad_request, "Sifre en az 8 karakter olmali.");
  if (password.size() > kMaxPassword) throw ApiError(Status::bad_request, "Sifre cok uzun.");
  auto full_name = text_field(body, "full_name", false);
  if (full_name.size() > 200) throw ApiError(Status::bad_request, "Ad soyad cok uzun.");
  // This check runs before hashing, so a known email is refused without paying the hashing cost. A
  // null result from create_user later gets the same conflict answer.
  if (store_.user_by_email(*email)) throw ApiError(Status::conflict, "Bu email adresi zaten kayitli.");
  auto user = store_.create_user(*email, full_name, hash_password(password));
  if (!user) throw ApiError(Status::conflict, "Bu email adresi zaten kayitli.");
  log_info("api: account " + std::to_string(user->id) + " registered");
  Json answer;
  answer["email"] = user->email;
  answer["full_name"] = user->full_name;
  answer["plan"] = user->plan_id;
  return json_response(req, Status::created, answer);
}

Response Api::login(const Request& req, const std::string& address) {
  auto body = parse_object_body(req);
  auto email_text = text_field(body, "email", true);
  auto password = text_field(body, "password", true);
  // An address that does not normalize is still looked up and rate-limited exactly as typed, so
  // malformed emails also count against the limits.
  auto email = normalize_email(email_text).value_or(email_text);
  const std::string email_key = "email:" + email;
  const std::string address_key = "address:" + address;
  // Both blocks are checked before any password work. The address limiter allows four times as
  // many failures as the email limiter, as set in the constructor.
  if (login_by_email_.blocked(email_key) || login_by_address_.blocked(address_key)) {
    throw ApiError(Status::too_many_requests, "Cok fazla basarisiz deneme. Lutfen daha sonra tekrar deneyin.");
  }
  auto user = store_.user_by_email(email);
  bool ok = false;
  // Unknown users and over-long passwords go through burn_password_check instead, so every failing
  // path still passes through a password check before giving the same 401.
  if (user && password.size() <= kMaxPassword) {
    ok = verify_password(user->password_hash, password);
  } else {
    burn_password_check(password);
  }
  if (!ok) {
    login_by_email_.fail(email_key);
    login_by_address_.fail(address_key);
    throw ApiError(Status::unauthorized, "Email veya sifre hatali.");
  }
  // Success clears only the email's failure count and leaves the address key as it is.
  login_by_email_.clear(email_key);
  auto [token, lifetime] = tokens_.issue(user->id);
  log_info("api: account " + std::to_string(user->id) + " signed in");
  Json answer;
  answer["access_token"] = token;
  answer["token_type"] = "bearer";
  answer["expires_in"] = lifetime;
  return json_response(req, Status::ok, answer);
}

Response Api::me(const Request& req) {
  auto user = user_of_bearer(req);
  Json answer;
  answer["email"] = user.email;
  answer["plan"] = user.plan_id;
  answer["limits"] = limits_of(user.plan_id);
  return json_response(req, Status::ok, answer);
}

Response Api::plans(const Request& req) {
  Json list = Json::array();
  for (const auto& p : store_.plans()) {
    Json item;
    item["id"] = p.id;
    item["name"] = p.name;
    item["limits"] = limits_of(p.id);
    list.push_back(std::move(item));
  }
  return json_response(req, Status::ok, list);
}

Response Api::create_room(const Request& req) {
  auto body = parse_object_body(req);
  auto token = text_field(body, "token", false);
  // The room token comes from the body, not from the Authorization header. An absent or empty
  // token gets the same 401 as an invalid one.
  if (token.empty()) throw ApiError(Status::unauthorized, kBadSession);
  auto user = user_of_token(token);
  auto plan = store_.plan(user.plan_id);
  // A user whose plan id is not in the store still gets a room, with one concurrent room allowed
  // and the other fallback limits.
  if (!plan) plan = Plan{user.plan_id, user.plan_id, 0, 1, false};
  auto code = rooms_.create(user.id, *plan);
  // An empty result from the registry is answered as the plan's concurrent-room limit being
  // reached, with status 403.
  if (!code) {
    throw ApiError(Status::forbidden, "Planinizin ayni anda acik oturum limitine ulastiniz.");
  }
  log_info("api: account " + std::to_string(user.id) + " created a room");
  Json answer;
  answer["room_code"] = *code;
  answer["plan"] = plan->id;
  return json_response(req, Status::ok, answer);
}

Response Api::devices(const Request& req) {
  auto user = user_of_bearer(req);
  Json list = Json::array();
  for (const auto& d : store_.devices(user.id)) {
    Json item;
    item["device_name"] = d.device_name;
    item["platform"] = d.platform;
    item["last_seen_at"] = iso_utc(d.last_seen_at);
    item["session_count"] = d.session_count;
    list.push_back(std::move(item));
  }
  return json_response(req, Status::ok, list);
}

Response Api::health(const Request& req) {
  Json answer;
  answer["status"] = "ok";
  return json_response(req, Status::ok, answer);
}

}  // namespace quelvane::server
