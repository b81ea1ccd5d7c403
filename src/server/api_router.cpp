/*
 * Routes API requests and holds the body and field parsing shared by the handlers. handle matches
 * the path against a fixed table and calls the member handler when the verb matches. It turns a
 * thrown ApiError into a detail response with that error's status, and turns any other exception
 * into a logged 500. Login is routed separately because it is the only handler that needs the
 * client address, which it uses for rate limiting.
 */
#include "server/api.h"

#include <vector>

#include "server/log.h"

namespace quelvane::server {

namespace http = boost::beast::http;

Api::Api(const Settings& settings, Store& store, Tokens& tokens, RoomRegistry& rooms)
    : settings_(settings),
      store_(store),
      tokens_(tokens),
      rooms_(rooms),
      login_by_email_(settings.login_limit, std::chrono::seconds(settings.login_window_secs)),
      login_by_address_(settings.login_limit * 4, std::chrono::seconds(settings.login_window_secs)) {}

Response Api::handle(const Request& req, const std::string& address) {
  using Handler = Response (Api::*)(const Request&);
  struct Route {
    const char* path;
    http::verb method;
    Handler handler;
  };
  // The table is built once, on the first call, and every thread running handle then shares it
  // read-only.
  static const std::vector<Route> routes = {
      {"/auth/register", http::verb::post, &Api::register_user},
      {"/user/me", http::verb::get, &Api::me},
      {"/plans", http::verb::get, &Api::plans},
      {"/room/create", http::verb::post, &Api::create_room},
      {"/devices/history", http::verb::get, &Api::devices},
      {"/healthz", http::verb::get, &Api::health},
      {"/auth/v1/authorize", http::verb::get, &Api::dev_authorize},
  };
  auto path = target_path(target_of(req));
  try {
    if (path == "/auth/login") {
      if (req.method() != http::verb::post) {
        auto res = detail_response(req, Status::method_not_allowed, "Bu yontem desteklenmiyor.");
        res.set(http::field::allow, "POST");
        return res;
      }
      return login(req, address);
    }
    const Route* path_match = nullptr;
    for (const auto& r : routes) {
      if (path != r.path) continue;
      // With dev_auth off, the authorize path acts as unknown: the break leaves path_match null,
      // so the answer is 404 rather than 405.
      if (r.handler == &Api::dev_authorize && !settings_.dev_auth) break;
      path_match = &r;
      // Each path appears only once in the table, so a path that matches with the wrong verb falls
      // through to a 405 whose Allow header names that route's verb.
      if (req.method() == r.method) return (this->*r.handler)(req);
    }
    if (path_match == nullptr) return detail_response(req, Status::not_found, "Bulunamadi.");
    auto res = detail_response(req, Status::method_not_allowed, "Bu yontem desteklenmiyor.");
    res.set(http::field::allow, http::to_string(path_match->method));
    return res;
  } catch (const ApiError& e) {
    return detail_response(req, e.status, e.what());
  } catch (const std::exception& e) {
    log_error(std::string("api: ") + std::string(path) + " failed: " + e.what());
    return detail_response(req, Status::internal_server_error, "Sunucu hatasi. Lutfen tekrar deneyin.");
  }
}

Json parse_object_body(const Request& req) {
  // With exceptions disabled, bad JSON comes back as a discarded value, which is answered with
  // 400. Arrays, strings and numbers are refused as well, because the body must be an object.
  auto body = Json::parse(req.body(), nullptr, false);
  if (body.is_discarded()) throw ApiError(Status::bad_request, "Gecersiz JSON.");
  if (!body.is_object()) throw ApiError(Status::bad_request, "Istek govdesi bir JSON nesnesi olmali.");
  return body;
}

// Absent and null fields are treated alike: a required field gives a 400 naming the key, and an
// optional one gives the empty string. Any non-string value gives 400.
std::string text_field(const Json& body, const char* key, bool required) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) {
    if (required) throw ApiError(Status::bad_request, std::string("Eksik alan: ") + key + ".");
    return {};
  }
  if (!it->is_string()) throw ApiError(Status::bad_request, std::string("Gecersiz alan: ") + key + ".");
  return it->get<std::string>();
}

std::optional<std::string> normalize_email(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (text.size() < 3 || text.size() > 254) return std::nullopt;
  auto at = text.find('@');
  if (at == 0 || at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos) return std::nullopt;
  auto local = text.substr(0, at);
  auto domain = text.substr(at + 1);
  if (local.size() > 64 || domain.size() < 3 || domain.front() == '.' || domain.back() == '.' ||
      domain.find('.') == std::string_view::npos || domain.find("..") != std::string_view::npos ||
      local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos) {
    return std::nullopt;
  }
  static const std::string_view local_extra = "!#$%&'*+/=?^_`{|}~.-";
  for (unsigned char c : local) {
    if (!std::isalnum(c) && local_extra.find(static_cast<char>(c)) == std::string_view::npos) return std::nullopt;
  }
  for (unsigned char c : domain) {
    if (!std::isalnum(c) && c != '-' && c != '.') return std::nullopt;
  }
  std::string out(text);
  // The whole address is lower-cased, the local part included, so addresses that differ only in
  // case normalize to the same text.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace quelvane::server
