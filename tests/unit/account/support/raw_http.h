#pragma once
// Sends one raw HTTP request to 127.0.0.1:port and reads the answer. For tests that need
// requests a browser would never send.
#include <map>
#include <string>

namespace quelvane::testing {

struct RawAnswer {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

RawAnswer raw_http(unsigned short port, const std::string& request_text);

// A POST of `body` to `target` with Content-Length and the given extra header lines.
std::string post_request(const std::string& target, const std::string& body, const std::string& extra_headers);

}  // namespace quelvane::testing
