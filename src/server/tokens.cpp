/*
 * Issues opaque access tokens and maps a presented token back to a User. Tokens that look like a
 * JWT are verified with the HS256 secret and linked to an account by subject and email. Any other
 * token is hashed and looked up in the store's token table.
 */
#include "server/tokens.h"

#include <cctype>
#include <ctime>

#include "server/jwt.h"
#include "server/log.h"
#include "server/passwords.h"

namespace quelvane::server {

std::pair<std::string, std::int64_t> Tokens::issue(std::int64_t user_id) {
  std::string token = random_hex(32);
  // Widened before multiplying; e.g. 30 days gives 2592000 seconds.
  std::int64_t lifetime = std::int64_t{token_days_} * 86400;
  // Only the SHA-256 hex of the token is stored; the raw token goes back to the caller alone.
  store_.add_token(sha256_hex(token), user_id, static_cast<std::int64_t>(std::time(nullptr)) + lifetime);
  return {token, lifetime};
}

std::optional<User> Tokens::resolve(const std::string& token) {
  // Empty tokens and tokens over 8192 bytes are refused before any parsing or hashing.
  if (token.empty() || token.size() > 8192) return std::nullopt;
  auto now = static_cast<std::int64_t>(std::time(nullptr));
  if (looks_like_jwt(token)) {
    auto claims = verify_jwt(token, jwt_secret_, now);
    if (!claims || claims->email.empty()) return std::nullopt;
    std::string email = claims->email;
    // Lower-cases the email so linking to an existing account ignores case.
    for (auto& c : email) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    try {
      return store_.user_for_subject(claims->subject, email);
    } catch (const SqlError&) {
      log_warn("hosted sign-in refused: email already linked to another identity");
      return std::nullopt;
    }
  }
  auto user_id = store_.user_of_token(sha256_hex(token), now);
  if (!user_id) return std::nullopt;
  return store_.user_by_id(*user_id);
}

}  // namespace quelvane::server
