/*
 * Every accessor takes the one mutex. Getters return copies made under the lock, setters replace
 * whole values, and clear drops the token and the user info together in one locked step.
 */
#include "app/signed_in_state.h"

namespace quelvane::app {

std::optional<std::string> SignedInState::token() const {
    std::lock_guard lock(mutex_);
    return token_;
}

std::optional<Json> SignedInState::user_info() const {
    std::lock_guard lock(mutex_);
    return user_info_;
}

void SignedInState::set_token(std::optional<std::string> token) {
    std::lock_guard lock(mutex_);
    token_ = std::move(token);
}

void SignedInState::set_user_info(std::optional<Json> info) {
    std::lock_guard lock(mutex_);
    user_info_ = std::move(info);
}

void SignedInState::clear() {
    std::lock_guard lock(mutex_);
    token_.reset();
    user_info_.reset();
}

}  // namespace quelvane::app
