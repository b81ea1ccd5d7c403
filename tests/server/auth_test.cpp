// Hosted-auth tokens (HS256 JWT) and the development stand-in for Google sign-in.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <ctime>

#include "common/base64.h"
#include "support/fixture.h"

namespace quelvane::test {
namespace {

// The same value is passed to the server with --jwt-secret, so tokens signed here verify there.
const std::string kSecret = "test-secret-of-the-hosted-auth";

// Turns base64 into base64url by swapping '+' for '-' and '/' for '_' and dropping '=' padding, so
// "ab+/==" becomes "ab-_".
std::string b64url(const std::string& bytes) {
  std::string s = base64_encode(bytes);
  for (auto& c : s) c = c == '+' ? '-' : c == '/' ? '_' : c;
  while (!s.empty() && s.back() == '=') s.pop_back();
  return s;
}

// The signing input is header.payload, each part base64url of its JSON. HMAC-SHA256 over that text
// with the secret gives the third part.
std::string make_jwt(const Json& header, const Json& payload, const std::string& secret) {
  std::string input = b64url(header.dump()) + "." + b64url(payload.dump());
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(input.data()), input.size(), mac, &len);
  return input + "." + b64url(std::string(reinterpret_cast<char*>(mac), len));
}

// exp is the current time plus the offset in seconds, so a negative offset yields a token that has
// already expired.
Json claims(const std::string& sub, const std::string& email, std::int64_t exp_offset) {
  return {{"sub", sub}, {"email", email}, {"exp", static_cast<std::int64_t>(std::time(nullptr)) + exp_offset}};
}

const Json kHs256 = {{"alg", "HS256"}, {"typ", "JWT"}};

// The email is case-folded on first sign-in. The admin list then shows one user marked "hosted",
// so room creation with the same token reused the account made by /user/me.
TEST(ServerAuth, HostedTokenCreatesAccountOnFirstSignIn) {
  Backend backend({"--jwt-secret", kSecret});
  std::string jwt = make_jwt(kHs256, claims("uuid-1", "Google@Example.com", 600), kSecret);
  auto me = backend.get("/user/me", jwt);
  ASSERT_EQ(me.status, 200) << me.body;
  EXPECT_EQ(me.json()["email"], "google@example.com");
  EXPECT_EQ(me.json()["plan"], "free");
  // The same identity comes back to the same account, which can own rooms.
  std::string code = backend.create_room(jwt);
  EXPECT_EQ(code.size(), 6u);
  auto users = backend.admin({"user", "list"});
  EXPECT_EQ(users.out, "google@example.com\tfree\thosted\n");
}

// Each case fails exactly one check. "alg none" still carries a valid HMAC but must be refused by
// its header. "cut signature" keeps the first 60 characters and appends two junk parts.
TEST(ServerAuth, HostedTokensFailingAnyCheckAreRefused) {
  Backend backend({"--jwt-secret", kSecret});
  struct Case {
    const char* name;
    std::string token;
  };
  const std::vector<Case> cases = {
      {"wrong secret", make_jwt(kHs256, claims("u", "a@example.com", 600), "other-secret")},
      {"expired", make_jwt(kHs256, claims("u", "a@example.com", -10), kSecret)},
      {"alg none", make_jwt({{"alg", "none"}}, claims("u", "a@example.com", 600), kSecret)},
      {"no subject", make_jwt(kHs256, {{"email", "a@example.com"}, {"exp", 4102444800}}, kSecret)},
      {"no expiry", make_jwt(kHs256, {{"sub", "u"}, {"email", "a@example.com"}}, kSecret)},
      {"cut signature", make_jwt(kHs256, claims("u", "a@example.com", 600), kSecret).substr(0, 60) + ".x.y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(backend.get("/user/me", c.token).status, 401);
  }
}

// With no secret configured, a token signed with an empty key is still refused.
TEST(ServerAuth, HostedTokensRefusedWithoutConfiguredSecret) {
  Backend backend;
  std::string jwt = make_jwt(kHs256, claims("uuid-1", "g@example.com", 600), "");
  EXPECT_EQ(backend.get("/user/me", jwt).status, 401);
}

// Takes the text after '#' (the whole string if there is none), splits it on '&', and splits each
// pair at its first '='. A pair without '=' maps to "". For example, "#a=1&b" gives {a:"1", b:""}.
std::map<std::string, std::string> fragment_pairs(const std::string& location) {
  // The values are plain base64url and hex: no escapes to undo.
  std::map<std::string, std::string> out;
  std::string frag = location.substr(location.find('#') + 1);
  std::size_t start = 0;
  while (start <= frag.size()) {
    auto amp = frag.find('&', start);
    std::string pair = frag.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    auto eq = pair.find('=');
    out[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  return out;
}

// Without an email, the authorize path returns an HTML form that carries the decoded redirect_to
// as a field value. With an email, it answers 302 to that address, with the tokens in the
// fragment.
TEST(ServerAuth, DevSignInRedirectsWithTokensToLoopback) {
  Backend backend({"--dev-auth"});
  const std::string redirect = "http://127.0.0.1:8765/auth/callback";
  const std::string base = "/auth/v1/authorize?provider=google&redirect_to=http%3A%2F%2F127.0.0.1%3A8765%2Fauth%2Fcallback";

  auto page = backend.get(base);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.headers["content-type"], "text/html; charset=utf-8");
  EXPECT_NE(page.body.find("name=\"email\""), std::string::npos);
  EXPECT_NE(page.body.find("value=\"" + redirect + "\""), std::string::npos);

  auto picked = backend.get(base + "&email=dev%40example.com");
  ASSERT_EQ(picked.status, 302) << picked.body;
  std::string location = picked.headers["location"];
  ASSERT_EQ(location.rfind(redirect + "#", 0), 0u) << location;
  auto pairs = fragment_pairs(location);
  EXPECT_EQ(pairs["token_type"], "bearer");
  EXPECT_EQ(pairs["expires_in"], "3600");
  EXPECT_FALSE(pairs["refresh_token"].empty());
  auto me = backend.get("/user/me", pairs["access_token"]);
  ASSERT_EQ(me.status, 200) << me.body;
  EXPECT_EQ(me.json()["email"], "dev@example.com");

  // Signed tokens outlive a restart (the signing secret is kept in the data folder).
  backend.restart();
  EXPECT_EQ(backend.get("/user/me", pairs["access_token"]).status, 200);
}

TEST(ServerAuth, DevSignInRefusesForeignRedirectsAndProviders) {
  Backend backend({"--dev-auth"});
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"provider=google&redirect_to=http%3A%2F%2Fevil.example.com%2Fcb&email=a%40b.com",
       "Yalnizca yerel adrese yonlendirme yapilabilir."},
      {"provider=google&redirect_to=http%3A%2F%2F127.0.0.1.evil.com%3A80%2Fcb", "Yalnizca yerel adrese yonlendirme yapilabilir."},
      {"provider=google&redirect_to=http%3A%2F%2Fuser%40127.0.0.1%3A80%2Fcb", "Yalnizca yerel adrese yonlendirme yapilabilir."},
      {"provider=google&redirect_to=https%3A%2F%2F127.0.0.1%3A80%2Fcb", "Yalnizca yerel adrese yonlendirme yapilabilir."},
      {"provider=google", "Yalnizca yerel adrese yonlendirme yapilabilir."},
      {"provider=github&redirect_to=http%3A%2F%2F127.0.0.1%3A8765%2Fcb", "Desteklenmeyen giris saglayicisi."},
      {"provider=google&redirect_to=http%3A%2F%2F127.0.0.1%3A8765%2Fcb&email=nope", "Gecersiz email adresi."},
  };
  for (const auto& [query, detail] : cases) {
    SCOPED_TRACE(query);
    auto answer = backend.get("/auth/v1/authorize?" + query);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.json().value("detail", ""), detail);
  }
}

}  // namespace
}  // namespace quelvane::test
