#pragma once
// HTTP helpers of the API: JSON answers, refusals with `detail`, query strings.
#include <boost/beast/http.hpp>
#include <cctype>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/json_text.h"

namespace quelvane::server {

using Request = boost::beast::http::request<boost::beast::http::string_body>;
using Response = boost::beast::http::response<boost::beast::http::string_body>;
using Status = boost::beast::http::status;

// A refusal: the status and the text shown to the user.
struct ApiError : std::runtime_error {
  ApiError(Status s, const std::string& detail) : std::runtime_error(detail), status(s) {}
  Status status;
};

Response json_response(const Request& req, Status status, const Json& body);
Response detail_response(const Request& req, Status status, std::string_view detail);
Response html_response(const Request& req, Status status, std::string body);

inline std::string_view target_of(const Request& req) { return {req.target().data(), req.target().size()}; }
std::string_view target_path(std::string_view target);
std::map<std::string, std::string> parse_query(std::string_view target);
std::string url_decode(std::string_view text);
std::string url_encode(std::string_view text);
std::string html_escape(std::string_view text);

}  // namespace quelvane::server
