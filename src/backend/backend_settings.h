#pragma once
// The two base addresses of the backend. Read from the environment once, on first use, and fixed
// for the life of the process; safe to call from any thread.
//   QUELVANE_REMOTE_BACKEND_URL -> backend_url()   (REST)
//   QUELVANE_REMOTE_WS_URL      -> ws_url()        (relay)
// A variable that is present wins even when empty; values are used as they are.
#include <string>
#include <string_view>

namespace quelvane {

const std::string& backend_url();
const std::string& ws_url();

// The rule behind both: `env_value` (null when the variable is absent) or the built-in default.
std::string setting_from_env(const char* env_value, std::string_view built_in_default);

}  // namespace quelvane
