#pragma once
// A plain HTTP/1.1 client for loopback tests: one connection per request.
#include <map>
#include <string>

#include "common/json_text.h"

namespace quelvane::test {

struct HttpAnswer {
  int status = 0;
  std::string body;
  std::map<std::string, std::string> headers;  // lower-case names
  Json json() const { return Json::parse(body, nullptr, false); }
};

HttpAnswer http_request(unsigned short port, const std::string& method, const std::string& target,
                        const std::string& body = "", const std::map<std::string, std::string>& headers = {});

// Sends raw bytes and returns the raw answer (for malformed requests).
std::string raw_request(unsigned short port, const std::string& bytes);

}  // namespace quelvane::test
