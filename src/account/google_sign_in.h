#pragma once
// Google sign-in through the auth service and a loopback callback.
//
// login_with_google blocks its caller (a background thread, never the UI thread) for up to the
// timeout: it picks a free callback port, serves the callback there, opens the authorize address
// in the browser and waits for the page's token post. Any thread; sign-ins may overlap (each
// takes the next free port). Failures throw GoogleSignInError with a message for the user.
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "account/google_login_url.h"

namespace quelvane {

class GoogleSignInError : public std::runtime_error {
public:
    explicit GoogleSignInError(const std::string& message) : std::runtime_error(message) {}
};

struct GoogleSignInResult {
    std::string access_token;            // never empty
    std::string refresh_token;           // "" when absent
    std::string provider_token;
    std::string provider_refresh_token;
};

struct GoogleSignInOptions {
    std::chrono::milliseconds timeout = std::chrono::seconds(180);
    std::string auth_base = supabase_url();
    // Called once with the authorize address; what it does is not examined.
    std::function<void(const std::string& url)> open_browser;  // empty: the default browser
};

GoogleSignInResult login_with_google(std::chrono::seconds timeout = std::chrono::seconds(180));
GoogleSignInResult login_with_google(const GoogleSignInOptions& options);

// The first port of CALLBACK_PORTS on which nothing accepts a connection.
unsigned short find_free_callback_port();

}  // namespace quelvane
