#pragma once
// Access tokens: our own random tokens (stored only as hashes, with expiry) and HS256 JWTs of
// the hosted auth service.
#include <optional>
#include <string>

#include "server/store.h"

namespace quelvane::server {

class Tokens {
 public:
  Tokens(Store& store, std::string jwt_secret, int token_days)
      : store_(store), jwt_secret_(std::move(jwt_secret)), token_days_(token_days) {}

  // Returns the new token and its lifetime in seconds.
  std::pair<std::string, std::int64_t> issue(std::int64_t user_id);
  // The account the token belongs to; a first hosted-auth token creates its account.
  std::optional<User> resolve(const std::string& token);
  const std::string& jwt_secret() const { return jwt_secret_; }

 private:
  Store& store_;
  const std::string jwt_secret_;
  const int token_days_;
};

}  // namespace quelvane::server
