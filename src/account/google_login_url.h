#pragma once
// Where Google sign-in starts and where its answer comes back. Pure; any thread.
#include <array>
#include <string>

namespace quelvane {

inline constexpr const char* CALLBACK_HOST = "127.0.0.1";
inline constexpr std::array<unsigned short, 3> CALLBACK_PORTS = {8765, 8766, 8767};

// The auth service's base URL, fixed when the program is built (no trailing slash).
const std::string& supabase_url();

// "{base}/auth/v1/authorize?provider=google&redirect_to=http%3A%2F%2F127.0.0.1%3A{port}%2Fauth%2Fcallback"
std::string build_google_login_url(unsigned short port, const std::string& base = supabase_url());

// application/x-www-form-urlencoded form of one value (blank as "+").
std::string form_encode(const std::string& value);

}  // namespace quelvane
