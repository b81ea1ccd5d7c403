#pragma once
// The REST operations of the backend. Every call is one blocking request: run them on a
// background thread, never on the UI thread. Any thread may call any operation, several at once;
// a BackendClient holds only its base URL. Failures are BackendError with a message for the user.
#include <chrono>
#include <string>

#include "backend/backend_settings.h"
#include "common/json_text.h"

namespace quelvane {

class BackendClient {
public:
    explicit BackendClient(std::string base_url = backend_url(),
                           std::chrono::milliseconds timeout = std::chrono::seconds(15));

    // POST /auth/register {email, password, full_name}; nobody reads the answer.
    Json register_account(const std::string& email, const std::string& password,
                          const std::string& full_name = "") const;
    // POST /auth/login {email, password}; the login answer (`access_token`).
    Json login(const std::string& email, const std::string& password) const;
    // GET /user/me with "Authorization: Bearer {token}" (no header for an empty token).
    Json get_me(const std::string& token) const;
    // GET /plans.
    Json get_plans() const;
    // POST /room/create {token}; the token travels in the body only.
    Json create_room(const std::string& token) const;
    // GET /devices/history with the bearer token; a list in the server's order.
    Json get_device_history(const std::string& token) const;

    // The one road all operations take: base URL + path, as they are.
    Json http(const std::string& method, const std::string& path, const Json* data = nullptr,
              const std::string& token = "") const;

private:
    std::string base_url_;
    std::chrono::milliseconds timeout_;
};

}  // namespace quelvane
