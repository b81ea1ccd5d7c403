/*
 * Runs one Google sign-in from start to end. It probes for a free callback port, binds a loopback
 * server there, opens the authorize address and then blocks until the callback page posts its
 * tokens or the timeout ends. The posted JSON is then turned into a result. The server is stopped
 * before the payload is examined, so an error payload still frees the port.
 */
#include "account/google_sign_in.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "account/browser_opener.h"
#include "account/oauth_callback_server.h"

namespace quelvane {
namespace {

std::string text_or_empty(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return "";
    // A value that is not a string, such as a number, is returned as its JSON text rather than
    // dropped.
    return it->is_string() ? it->get<std::string>() : to_json_text(*it);
}

GoogleSignInResult result_from(const Json& payload) {
    GoogleSignInResult result{text_or_empty(payload, "access_token"), text_or_empty(payload, "refresh_token"),
                              text_or_empty(payload, "provider_token"),
                              text_or_empty(payload, "provider_refresh_token")};
    // No access token means failure. The service's own error_description, then its error, is
    // preferred over the generic message.
    if (result.access_token.empty()) {
        if (auto text = text_or_empty(payload, "error_description"); !text.empty()) throw GoogleSignInError(text);
        if (auto text = text_or_empty(payload, "error"); !text.empty()) throw GoogleSignInError(text);
        throw GoogleSignInError("Google token alinamadi.");
    }
    return result;
}

}  // namespace

unsigned short find_free_callback_port() {
    namespace asio = boost::asio;
    for (const unsigned short port : CALLBACK_PORTS) {
        asio::io_context io;
        asio::ip::tcp::socket probe(io);
        boost::system::error_code ec;
        probe.connect({asio::ip::make_address(CALLBACK_HOST), port}, ec);
        // A connect error of any kind counts as free; a successful connect means something is
        // listening there, so the next port is tried.
        if (ec) return port;  // nothing accepts there
    }
    throw GoogleSignInError("Google girisi icin uygun callback portu bulunamadi.");
}

GoogleSignInResult login_with_google(std::chrono::seconds timeout) {
    GoogleSignInOptions options;
    options.timeout = timeout;
    return login_with_google(options);
}

GoogleSignInResult login_with_google(const GoogleSignInOptions& options) {
    const unsigned short port = find_free_callback_port();
    std::unique_ptr<OAuthCallbackServer> server;
    try {
        server = std::make_unique<OAuthCallbackServer>(port);
    } catch (const std::exception& e) {
        // Rethrown as GoogleSignInError so callers see one exception type; a bind failure on a
        // taken port arrives here.
        throw GoogleSignInError(e.what());
    }
    server->start();
    try {
        const std::string url = build_google_login_url(port, options.auth_base);
        if (options.open_browser) {
            options.open_browser(url);
        } else {
            open_in_default_browser(url);
        }
    } catch (...) {
        // Whether a browser opened is not examined; the wait below decides.
    }
    // The server is already running while the browser opens, so a fast post is not missed: its
    // event flag stays set until the wait reads it.
    const auto payload = server->wait_for_token_post(options.timeout);
    server->stop();
    if (!payload) throw GoogleSignInError("Google girisi zaman asimina ugradi.");
    return result_from(*payload);
}

}  // namespace quelvane
