/*
 * Resolves the two backend base URLs from the environment, or from the built-in defaults when a
 * variable is absent.
 */
#include "backend/backend_settings.h"

#include <cstdlib>

namespace quelvane {

std::string setting_from_env(const char* env_value, std::string_view built_in_default) {
    return env_value ? std::string(env_value) : std::string(built_in_default);
}

const std::string& backend_url() {
    // The function-local static is initialized once, thread-safely under C++11, so later changes
    // to the environment are not seen.
    static const std::string value =
        setting_from_env(std::getenv("QUELVANE_REMOTE_BACKEND_URL"), QUELVANE_DEFAULT_BACKEND_URL);
    return value;
}

const std::string& ws_url() {
    static const std::string value =
        setting_from_env(std::getenv("QUELVANE_REMOTE_WS_URL"), QUELVANE_DEFAULT_WS_URL);
    return value;
}

}  // namespace quelvane
