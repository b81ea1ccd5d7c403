#pragma once
// Password hashes (argon2id) and random secrets from libsodium.
#include <cstdint>
#include <string>

namespace quelvane::server {

// Initialises libsodium; call once before any other function here.
void init_crypto();

std::string hash_password(const std::string& password);
bool verify_password(const std::string& hash, const std::string& password);
// Spends the time of one verification, so unknown emails answer as slowly as known ones.
void burn_password_check(const std::string& password);

// `bytes` random bytes as lowercase hex.
std::string random_hex(std::size_t bytes);
// Uniform in [0, bound).
std::uint32_t random_below(std::uint32_t bound);
// Hex SHA-256 of text (how access tokens are stored).
std::string sha256_hex(const std::string& text);

}  // namespace quelvane::server
