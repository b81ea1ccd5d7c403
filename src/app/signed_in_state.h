#pragma once
// Who is signed in to a mode window. Sign-in workers write it from their threads while the UI
// thread reads it, so every access goes through one lock.
#include <mutex>
#include <optional>
#include <string>

#include "common/json_text.h"

namespace quelvane::app {

class SignedInState {
public:
    std::optional<std::string> token() const;
    std::optional<Json> user_info() const;
    void set_token(std::optional<std::string> token);
    void set_user_info(std::optional<Json> info);
    void clear();

private:
    mutable std::mutex mutex_;
    std::optional<std::string> token_;
    std::optional<Json> user_info_;
};

}  // namespace quelvane::app
