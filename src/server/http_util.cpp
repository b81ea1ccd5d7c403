/*
 * Builds the API's HTTP answers and takes request targets apart. Every answer goes through one
 * builder, which copies the request's HTTP version and keep-alive choice, marks the answer
 * uncacheable and sets its length. The query helpers split a target at '?', drop a '#' fragment
 * and percent-decode each key and value.
 */
#include "server/http_util.h"

namespace quelvane::server {

namespace http = boost::beast::http;

namespace {
// prepare_payload sets Content-Length from the body, so it must run after the body is moved in.
Response base_response(const Request& req, Status status, const char* type, std::string body) {
  Response res{status, req.version()};
  res.set(http::field::server, "quelvane-server");
  res.set(http::field::content_type, type);
  res.set(http::field::cache_control, "no-store");
  res.keep_alive(req.keep_alive());
  res.body() = std::move(body);
  res.prepare_payload();
  return res;
}

// Gives the value of one hex digit in either case, or -1; url_decode uses the -1 to copy a
// malformed escape as plain text.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

Response json_response(const Request& req, Status status, const Json& body) {
  return base_response(req, status, "application/json", to_json_text(body));
}

Response detail_response(const Request& req, Status status, std::string_view detail) {
  Json body;
  body["detail"] = std::string(detail);
  return json_response(req, status, body);
}

Response html_response(const Request& req, Status status, std::string body) {
  return base_response(req, status, "text/html; charset=utf-8", std::move(body));
}

// "/rooms?x=1" gives "/rooms"; with no '?', find returns npos and the whole target is kept.
std::string_view target_path(std::string_view target) { return target.substr(0, target.find('?')); }

// A pair without '=' gets an empty value, and a pair with an empty key is skipped:
// "/a?x=1&y&=3&x=2#f" gives {x: "1", y: ""}.
std::map<std::string, std::string> parse_query(std::string_view target) {
  std::map<std::string, std::string> out;
  auto q = target.find('?');
  if (q == std::string_view::npos) return out;
  std::string_view rest = target.substr(q + 1);
  rest = rest.substr(0, rest.find('#'));
  while (!rest.empty()) {
    auto amp = rest.find('&');
    std::string_view pair = rest.substr(0, amp);
    auto eq = pair.find('=');
    std::string key = url_decode(pair.substr(0, eq));
    std::string value = eq == std::string_view::npos ? std::string() : url_decode(pair.substr(eq + 1));
    if (!key.empty()) out.emplace(std::move(key), std::move(value));  // the first of a key wins
    if (amp == std::string_view::npos) break;
    rest = rest.substr(amp + 1);
  }
  return out;
}

std::string url_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string url_encode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    // Only letters, digits and -_.~ pass unchanged; every other byte becomes %XX in upper-case
    // hex, so a space gives "%20" and each byte of a multibyte character is encoded on its own.
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

std::string html_escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

}  // namespace quelvane::server
