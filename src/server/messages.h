#pragma once
// Room messages that the relay itself writes.
#include <memory>
#include <string>

namespace quelvane::server {

using SharedText = std::shared_ptr<const std::string>;

SharedText relay_message(const char* type);
SharedText relay_message(const char* type, const char* key, const std::string& value);

}  // namespace quelvane::server
