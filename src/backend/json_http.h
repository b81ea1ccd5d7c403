#pragma once
// One blocking JSON request over HTTP(S) with libcurl. Any thread; each call has its own
// connection and nothing is shared between calls.
//
// Failures (all BackendError):
//   error status + object with non-null `detail` -> the detail (text as is, other JSON as text)
//   error status + object without `detail`       -> "HTTP {code} {reason}"
//   error status + body that is not a JSON object -> the reading failure's own message
//   no answer, timeout, TLS, unreadable 2xx body  -> "Baglanti hatasi: {cause}"
//   URL that is not absolute                     -> a message naming the URL; nothing is sent
#include <chrono>
#include <string>
#include <string_view>

#include "common/json_text.h"

namespace quelvane {

struct JsonHttpRequest {
    std::string method = "GET";
    std::string url;               // base + path, joined by the caller as they are
    const Json* data = nullptr;    // sent as the body only when it has at least one key
    std::string token;             // "Authorization: Bearer {token}" only when non-empty
    std::chrono::milliseconds timeout{15000};
};

Json json_http(const JsonHttpRequest& request);

}  // namespace quelvane
