/*
 * Builds each backend request from the base URL, a path, an optional JSON body and an optional
 * token, and hands it to json_http for the blocking exchange.
 */
#include "backend/backend_client.h"

#include "backend/json_http.h"

namespace quelvane {

BackendClient::BackendClient(std::string base_url, std::chrono::milliseconds timeout)
    : base_url_(std::move(base_url)), timeout_(timeout) {}

Json BackendClient::http(const std::string& method, const std::string& path, const Json* data,
                         const std::string& token) const {
    JsonHttpRequest request;
    request.method = method;
    request.url = base_url_ + path;
    // The request keeps only a pointer to the body; each caller's body stays alive on its stack
    // until json_http returns.
    request.data = data;
    request.token = token;
    request.timeout = timeout_;
    return json_http(request);
}

Json BackendClient::register_account(const std::string& email, const std::string& password,
                                     const std::string& full_name) const {
    const Json body = {{"email", email}, {"password", password}, {"full_name", full_name}};
    return http("POST", "/auth/register", &body);
}

Json BackendClient::login(const std::string& email, const std::string& password) const {
    const Json body = {{"email", email}, {"password", password}};
    return http("POST", "/auth/login", &body);
}

Json BackendClient::get_me(const std::string& token) const { return http("GET", "/user/me", nullptr, token); }

// No body and an empty token, so this request carries no credentials.
Json BackendClient::get_plans() const { return http("GET", "/plans"); }

Json BackendClient::create_room(const std::string& token) const {
    // Unlike get_me and get_device_history, this sends the token inside the JSON body instead of
    // as a bearer header.
    const Json body = {{"token", token}};
    return http("POST", "/room/create", &body);
}

Json BackendClient::get_device_history(const std::string& token) const {
    return http("GET", "/devices/history", nullptr, token);
}

}  // namespace quelvane
