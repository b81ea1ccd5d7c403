/*
 * Uses libsodium for argon2id password hashes, random values and hex output, and OpenSSL for
 * SHA-256.
 */
#include "server/passwords.h"

#include <openssl/sha.h>
#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace quelvane::server {
namespace {

std::string to_hex(const unsigned char* data, std::size_t size) {
  // sodium_bin2hex writes a terminating NUL, so one extra byte is reserved and then popped: 16
  // bytes give 32 hex characters.
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), data, size);
  out.pop_back();
  return out;
}

}  // namespace

void init_crypto() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

std::string hash_password(const std::string& password) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    throw std::runtime_error("out of memory while hashing");
  }
  return out;
}

bool verify_password(const std::string& hash, const std::string& password) {
  // An empty stored hash never verifies and is never passed to libsodium.
  if (hash.empty()) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

// The static is initialised on the first call, so that call pays for a hash as well as a
// verification.
void burn_password_check(const std::string& password) {
  // A fixed hash of the same cost; the result is ignored.
  static const std::string dummy = hash_password("quelvane-timing-equaliser");
  (void)verify_password(dummy, password);
}

std::string random_hex(std::size_t bytes) {
  std::vector<unsigned char> buf(bytes);
  randombytes_buf(buf.data(), buf.size());
  return to_hex(buf.data(), buf.size());
}

std::uint32_t random_below(std::uint32_t bound) { return randombytes_uniform(bound); }

// The result is always 64 lowercase hex characters.
std::string sha256_hex(const std::string& text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  return to_hex(digest, sizeof digest);
}

}  // namespace quelvane::server
