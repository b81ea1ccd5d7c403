#pragma once
// Runs login_with_google on a thread of its own and hands the test the address the browser
// would have been sent to.
#include <future>
#include <string>

#include "account/google_sign_in.h"

namespace quelvane::testing {

class SignInRun {
public:
    explicit SignInRun(std::chrono::milliseconds timeout = std::chrono::seconds(20),
                       std::function<void(const std::string&)> also_open = {});
    ~SignInRun();

    unsigned short port() const { return port_; }
    const std::string& authorize_url() const { return url_; }
    std::string callback_base() const;  // "http://127.0.0.1:{port}"
    // The sign-in's result; throws what it threw.
    GoogleSignInResult result();
    // The failure message, or "<no failure>".
    std::string failure();

private:
    std::future<GoogleSignInResult> outcome_;
    std::string url_;
    unsigned short port_ = 0;
};

}  // namespace quelvane::testing
