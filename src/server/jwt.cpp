/*
 * Verifies and issues HS256 JSON Web Tokens, which are unpadded base64url parts joined by dots
 * with an HMAC-SHA256 over "header.payload". Verification checks the signature on the raw text
 * before anything is decoded or parsed. It then requires an HS256 header and a payload with `sub`,
 * `email` and a future `exp`. Signing writes those claims and adds fixed `aud` and `role` values
 * and an `iat`.
 */
#include "server/jwt.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>

#include "common/base64.h"
#include "common/json_text.h"

namespace quelvane::server {
namespace {

std::string to_base64url(std::string_view bytes) {
  std::string s = base64_encode(bytes);
  std::replace(s.begin(), s.end(), '+', '-');
  std::replace(s.begin(), s.end(), '/', '_');
  while (!s.empty() && s.back() == '=') s.pop_back();
  return s;
}

// Rejects '+', '/' and '=', so only unpadded base64url is accepted, then pads to a multiple of
// four: a 22-character input gets two '='.
std::optional<std::string> from_base64url(std::string s) {
  if (s.find_first_of("+/=") != std::string::npos) return std::nullopt;
  std::replace(s.begin(), s.end(), '-', '+');
  std::replace(s.begin(), s.end(), '_', '/');
  while (s.size() % 4 != 0) s.push_back('=');
  return base64_decode(s);
}

std::string hmac_sha256(const std::string& key, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
       data.size(), out, &len);
  return std::string(reinterpret_cast<char*>(out), len);
}

}  // namespace

bool looks_like_jwt(const std::string& token) { return std::count(token.begin(), token.end(), '.') == 2; }

std::optional<JwtClaims> verify_jwt(const std::string& token, const std::string& secret, std::int64_t now) {
  // An empty secret refuses every token. Exactly two dots are required, so dot1 and dot2 below
  // always exist.
  if (secret.empty() || !looks_like_jwt(token)) return std::nullopt;
  auto dot1 = token.find('.');
  auto dot2 = token.find('.', dot1 + 1);
  auto signature = from_base64url(token.substr(dot2 + 1));
  if (!signature) return std::nullopt;
  std::string expected = hmac_sha256(secret, std::string_view(token).substr(0, dot2));
  // The lengths are compared first because CRYPTO_memcmp compares a fixed number of bytes, and its
  // time does not depend on where they differ.
  if (signature->size() != expected.size() || CRYPTO_memcmp(signature->data(), expected.data(), expected.size()) != 0) {
    return std::nullopt;
  }
  auto header_text = from_base64url(token.substr(0, dot1));
  auto payload_text = from_base64url(token.substr(dot1 + 1, dot2 - dot1 - 1));
  if (!header_text || !payload_text) return std::nullopt;
  // Parses without exceptions: malformed JSON gives a non-object, which the next check refuses.
  auto header = Json::parse(*header_text, nullptr, false);
  auto payload = Json::parse(*payload_text, nullptr, false);
  if (!header.is_object() || !payload.is_object()) return std::nullopt;
  auto alg = header.find("alg");
  if (alg == header.end() || *alg != "HS256") return std::nullopt;
  auto sub = payload.find("sub");
  auto email = payload.find("email");
  auto exp = payload.find("exp");
  if (sub == payload.end() || !sub->is_string() || sub->get_ref<const std::string&>().empty()) return std::nullopt;
  if (email == payload.end() || !email->is_string()) return std::nullopt;
  // `exp` may be any number but must be strictly later than now; exp 100.5 with now 100 passes and
  // is stored truncated as 100.
  if (exp == payload.end() || !exp->is_number() || exp->get<double>() <= static_cast<double>(now)) {
    return std::nullopt;
  }
  return JwtClaims{sub->get<std::string>(), email->get<std::string>(), static_cast<std::int64_t>(exp->get<double>())};
}

std::string sign_jwt(const JwtClaims& claims, const std::string& secret, std::int64_t issued_at) {
  Json header = {{"alg", "HS256"}, {"typ", "JWT"}};
  Json payload = {{"sub", claims.subject}, {"email", claims.email},     {"aud", "authenticated"},
                  {"role", "authenticated"}, {"iat", issued_at}, {"exp", claims.expires_at}};
  std::string signing_input = to_base64url(header.dump()) + "." + to_base64url(payload.dump());
  return signing_input + "." + to_base64url(hmac_sha256(secret, signing_input));
}

}  // namespace quelvane::server
