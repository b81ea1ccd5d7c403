#pragma once
// HS256 JSON Web Tokens of the hosted auth service: `sub`, `email`, `exp`.
#include <cstdint>
#include <optional>
#include <string>

namespace quelvane::server {

struct JwtClaims {
  std::string subject;
  std::string email;
  std::int64_t expires_at = 0;
};

// Verifies signature (constant-time), algorithm and expiry; nothing when any check fails.
std::optional<JwtClaims> verify_jwt(const std::string& token, const std::string& secret, std::int64_t now);

std::string sign_jwt(const JwtClaims& claims, const std::string& secret, std::int64_t issued_at);

bool looks_like_jwt(const std::string& token);

}  // namespace quelvane::server
