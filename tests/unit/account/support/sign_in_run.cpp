/*
 * Starts login_with_google on an async task and captures, through its open_browser hook, the
 * authorize address the browser would be sent to, then reads the loopback callback port out of
 * that address. The hook and the constructor share one promise, so the constructor can wait up to
 * ten seconds for the address. If the address never comes or lacks the marker, port stays 0.
 * result and failure both call get on the same future, so only one of them can be used per run.
 */
#include "sign_in_run.h"

namespace quelvane::testing {

SignInRun::SignInRun(std::chrono::milliseconds timeout, std::function<void(const std::string&)> also_open) {
    auto opened = std::make_shared<std::promise<std::string>>();
    auto url = opened->get_future();
    GoogleSignInOptions options;
    options.timeout = timeout;
    options.auth_base = "https://auth.example.test";
    options.open_browser = [opened, also_open](const std::string& address) {
        opened->set_value(address);
        if (also_open) also_open(address);
    };
    outcome_ = std::async(std::launch::async, [options] { return login_with_google(options); });
    if (url.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
        url_ = url.get();
        const auto marker = url_.find("127.0.0.1%3A");
        if (marker != std::string::npos) port_ = static_cast<unsigned short>(std::stoi(url_.substr(marker + 12)));
    }
}

SignInRun::~SignInRun() {
    // Waits only while the future still holds the result; after result or failure has called get
    // it is no longer valid.
    if (outcome_.valid()) outcome_.wait();
}

std::string SignInRun::callback_base() const { return "http://127.0.0.1:" + std::to_string(port_); }

GoogleSignInResult SignInRun::result() { return outcome_.get(); }

std::string SignInRun::failure() {
    try {
        outcome_.get();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no failure>";
}

}  // namespace quelvane::testing
