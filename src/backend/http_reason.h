#pragma once
#include <string_view>

namespace quelvane {

// The standard reason phrase of an HTTP status, for answers whose status line carries none
// (HTTP/2, or a server that leaves it out). "" for codes without one.
std::string_view standard_http_reason(long status);

}  // namespace quelvane
