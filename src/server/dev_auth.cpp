// Development stand-in for the hosted Google sign-in: answers the authorize address the way
// the hosted service would, so the app's Google button works end to end on one machine.
#include <ctime>

#include "server/api.h"
#include "server/jwt.h"
#include "server/passwords.h"

namespace quelvane::server {

namespace http = boost::beast::http;

namespace {

// Only http://127.0.0.1, localhost or [::1] with a port: the app's loopback callback.
bool is_loopback_target(std::string_view url) {
  // The scheme match is exact and lower-case. Any fragment is refused because the token is
  // appended after a # further down.
  constexpr std::string_view scheme = "http://";
  if (url.substr(0, scheme.size()) != scheme || url.find('#') != std::string_view::npos) return false;
  auto rest = url.substr(scheme.size());
  auto end = rest.find_first_of("/?");
  auto authority = rest.substr(0, end);
  // Userinfo is refused, so the host compared below is the one the URL really points to.
  if (authority.find('@') != std::string_view::npos) return false;
  std::string_view host;
  std::string_view port;
  // The bracketed IPv6 form is split by hand because its inner colons would break the colon search
  // in the other branch. Anything after the ] other than a colon is refused.
  if (authority.substr(0, 5) == "[::1]") {
    host = "[::1]";
    if (authority.size() > 5 && authority[5] != ':') return false;
    port = authority.size() > 6 ? authority.substr(6) : std::string_view();
  } else {
    auto colon = authority.find(':');
    host = authority.substr(0, colon);
    port = colon == std::string_view::npos ? std::string_view() : authority.substr(colon + 1);
  }
  if (host != "127.0.0.1" && host != "localhost" && host != "[::1]") return false;
  if (port.empty() || port.size() > 5) return port.empty() && authority.find(':') == std::string_view::npos;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Builds the email picker form. redirect_to is HTML-escaped into a hidden field, so the
// resubmitted GET carries it back together with provider=google.
std::string pick_page(const std::string& redirect_to) {
  return "<!doctype html><html lang=\"tr\"><head><meta charset=\"utf-8\"><title>Quelvane Gelistirme Girisi</title>"
         "<style>body{font-family:'Segoe UI',sans-serif;background:#0b1422;color:#eaf4ff;display:flex;"
         "justify-content:center;align-items:center;min-height:100vh;margin:0}form{background:#122136;"
         "padding:28px;border-radius:18px;border:1px solid #203651}input,button{font-size:16px;padding:8px;"
         "margin-top:8px}</style></head><body><form method=\"get\" action=\"/auth/v1/authorize\">"
         "<h1>Google ile giris (gelistirme)</h1><p>Giris yapilacak email adresini secin.</p>"
         "<input type=\"hidden\" name=\"provider\" value=\"google\">"
         "<input type=\"hidden\" name=\"redirect_to\" value=\"" +
         html_escape(redirect_to) +
         "\"><input type=\"email\" name=\"email\" required placeholder=\"ornek@alan.com\"> "
         "<button type=\"submit\">Devam</button></form></body></html>";
}

}  // namespace

Response Api::dev_authorize(const Request& req) {
  auto query = parse_query(target_of(req));
  if (query["provider"] != "google") throw ApiError(Status::bad_request, "Desteklenmeyen giris saglayicisi.");
  const std::string redirect_to = query["redirect_to"];
  if (!is_loopback_target(redirect_to)) {
    throw ApiError(Status::bad_request, "Yalnizca yerel adrese yonlendirme yapilabilir.");
  }
  auto picked = query.find("email");
  // Without an email parameter, the request shows the picker, and the form then resubmits to this
  // same path with the email filled in.
  if (picked == query.end()) return html_response(req, Status::ok, pick_page(redirect_to));
  auto email = normalize_email(picked->second);
  if (!email) throw ApiError(Status::bad_request, "Gecersiz email adresi.");

  constexpr std::int64_t lifetime = 3600;
  auto now = static_cast<std::int64_t>(std::time(nullptr));
  // The same email always maps to the same subject, as with a real identity provider.
  JwtClaims claims{"dev-" + sha256_hex("quelvane-dev-subject:" + *email).substr(0, 32), *email, now + lifetime};
  // The tokens travel in the URL fragment, which browsers do not send in requests. The refresh
  // token is random and is not recorded by this handler.
  std::string fragment = "access_token=" + url_encode(sign_jwt(claims, tokens_.jwt_secret(), now)) +
                         "&refresh_token=" + random_hex(16) + "&token_type=bearer&expires_in=" +
                         std::to_string(lifetime);
  // This is a 302 to the loopback URL plus the fragment; no-store keeps the token-bearing Location
  // out of caches.
  Response res{Status::found, req.version()};
  res.set(http::field::server, "quelvane-server");
  res.set(http::field::location, redirect_to + "#" + fragment);
  res.set(http::field::cache_control, "no-store");
  res.set(http::field::content_type, "application/json");
  res.keep_alive(req.keep_alive());
  Json body;
  body["detail"] = "Yonlendiriliyor.";
  res.body() = to_json_text(body);
  res.prepare_payload();
  return res;
}

}  // namespace quelvane::server
