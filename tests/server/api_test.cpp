// The REST API of the real server binary over loopback HTTP.
#include <gtest/gtest.h>

#include <regex>

#include "support/fixture.h"

namespace quelvane::test {
namespace {

// The body is compared as an exact string, so spacing after the colon is part of the contract.
TEST(ServerApi, HealthAnswersOk) {
  Backend backend;
  auto answer = backend.get("/healthz");
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, R"({"status": "ok"})");
}

// The account is registered with a mixed-case email and logged into in lower case, so stored
// emails must be case-folded. Registration answers 201, not 200.
TEST(ServerApi, RegisterLoginAndUserInfo) {
  Backend backend;
  auto reg = backend.post("/auth/register", {{"email", "Ayse@Example.com"}, {"password", "uzun-sifre"},
                                             {"full_name", "Ay\u015fe"}});
  ASSERT_EQ(reg.status, 201) << reg.body;
  auto login = backend.post("/auth/login", {{"email", "ayse@example.com"}, {"password", "uzun-sifre"}});
  ASSERT_EQ(login.status, 200) << login.body;
  std::string token = login.json().value("access_token", "");
  // A token must be exactly 64 lowercase hex characters.
  EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{64}"))) << token;

  auto me = backend.get("/user/me", token);
  ASSERT_EQ(me.status, 200);
  EXPECT_EQ(me.headers["content-type"], "application/json");
  // This is the free plan's exact answer: 900 seconds, one concurrent session, no file transfer.
  EXPECT_EQ(me.body,
            R"({"email": "ayse@example.com", "plan": "free", "limits": {"max_secs": 900, "max_concurrent": 1, )"
            R"("file_transfer": false}})");
  // Each login issues a token of its own; both stay valid.
  auto second = backend.post("/auth/login", {{"email", "ayse@example.com"}, {"password", "uzun-sifre"}});
  std::string token2 = second.json().value("access_token", "");
  EXPECT_NE(token2, token);
  EXPECT_EQ(backend.get("/user/me", token).status, 200);
  EXPECT_EQ(backend.get("/user/me", token2).status, 200);
}

// One row of the refusal table. The body is a std::string so that the 100000-byte case can be
// built in place.
struct Refusal {
  const char* name;
  const char* method;
  const char* target;
  std::string body;
  int status;
  const char* detail;
};

// The single registered account lets "taken email" show that the duplicate check ignores case
// (KAYITLI vs kayitli). The password cases bracket the minimum: seven characters are refused and
// eight pass the length check. Without --dev-auth, the authorize path answers 404.
TEST(ServerApi, RefusalsCarryStatusAndDetail) {
  Backend backend;
  backend.sign_up("kayitli@example.com");
  const std::vector<Refusal> cases = {
      {"bad email", "POST", "/auth/register", R"({"email": "not-an-email", "password": "12345678"})", 400,
       "Gecersiz email adresi."},
      {"email with blank", "POST", "/auth/register", R"({"email": "a b@example.com", "password": "12345678"})", 400,
       "Gecersiz email adresi."},
      {"short password", "POST", "/auth/register", R"({"email": "yeni@example.com", "password": "1234567"})", 400,
       "Sifre en az 8 karakter olmali."},
      {"missing password", "POST", "/auth/register", R"({"email": "yeni@example.com"})", 400, "Eksik alan: password."},
      {"email not text", "POST", "/auth/register", R"({"email": 5, "password": "12345678"})", 400,
       "Gecersiz alan: email."},
      {"taken email", "POST", "/auth/register", R"({"email": "KAYITLI@example.com", "password": "12345678"})", 409,
       "Bu email adresi zaten kayitli."},
      {"malformed json", "POST", "/auth/register", R"({"email": )", 400, "Gecersiz JSON."},
      {"array body", "POST", "/auth/login", "[1, 2]", 400, "Istek govdesi bir JSON nesnesi olmali."},
      {"wrong password", "POST", "/auth/login", R"({"email": "kayitli@example.com", "password": "yanlis-sifre"})",
       401, "Email veya sifre hatali."},
      {"unknown email", "POST", "/auth/login", R"({"email": "yok@example.com", "password": "dogru-sifre-1"})", 401,
       "Email veya sifre hatali."},
      {"room without token", "POST", "/room/create", "{}", 401,
       "Oturum gecersiz veya suresi dolmus. Lutfen tekrar giris yapin."},
      {"room with bad token", "POST", "/room/create", R"({"token": "abc"})", 401,
       "Oturum gecersiz veya suresi dolmus. Lutfen tekrar giris yapin."},
      {"me without token", "GET", "/user/me", "", 401, "Oturum gecersiz veya suresi dolmus. Lutfen tekrar giris yapin."},
      {"devices without token", "GET", "/devices/history", "", 401,
       "Oturum gecersiz veya suresi dolmus. Lutfen tekrar giris yapin."},
      {"unknown path", "GET", "/nowhere", "", 404, "Bulunamadi."},
      {"dev sign-in switched off", "GET", "/auth/v1/authorize?provider=google", "", 404, "Bulunamadi."},
      {"wrong method", "DELETE", "/plans", "", 405, "Bu yontem desteklenmiyor."},
      {"login by GET", "GET", "/auth/login", "", 405, "Bu yontem desteklenmiyor."},
      {"body too large", "POST", "/auth/register", std::string(100000, 'x'), 413, "Istek cok buyuk."},
  };
  // SCOPED_TRACE puts the case name on any failure. The whole JSON must equal {"detail": ...}, so
  // extra fields also fail.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // http_request is called directly so that the method and raw body are sent exactly as listed.
    auto answer = http_request(backend.port(), c.method, c.target, c.body);
    EXPECT_EQ(answer.status, c.status) << answer.body;
    EXPECT_EQ(answer.json(), Json({{"detail", c.detail}})) << answer.body;
  }
}

// The bad variants are too short, one character too long, missing its first character, shaped like
// a JWT, and empty. A real token under the Basic scheme is also refused, so only Bearer is read.
TEST(ServerApi, BearerTokensThatAreNotOursAreRefused) {
  Backend backend;
  std::string token = backend.sign_up("biri@example.com");
  for (std::string bad : {std::string("x"), token + "0", token.substr(1), std::string("a.b.c"), std::string("")}) {
    SCOPED_TRACE(bad);
    auto answer = http_request(backend.port(), "GET", "/user/me", "", {{"Authorization", "Bearer " + bad}});
    EXPECT_EQ(answer.status, 401);
  }
  auto basic = http_request(backend.port(), "GET", "/user/me", "", {{"Authorization", "Basic " + token}});
  EXPECT_EQ(basic.status, 401);
}

TEST(ServerApi, MalformedHttpGetsBadRequestNotServerError) {
  Backend backend;
  // The request line is not HTTP at all. The answer must still be a 400 with a JSON detail, and
  // the health check afterwards shows the server did not stop.
  std::string answer = raw_request(backend.port(), "GARBAGE\x01 / NOT-HTTP\r\n\r\n");
  EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
  EXPECT_NE(answer.find("\"detail\""), std::string::npos);
  // The server keeps serving.
  EXPECT_EQ(backend.get("/healthz").status, 200);
}

TEST(ServerApi, WrongMethodNamesTheAllowedOne) {
  Backend backend;
  auto answer = http_request(backend.port(), "GET", "/room/create");
  EXPECT_EQ(answer.status, 405);
  // The Allow header names the one method the path takes.
  EXPECT_EQ(answer.headers["allow"], "POST");
}

TEST(ServerApi, PlansListEveryPlanWithLimits) {
  Backend backend;
  auto answer = backend.get("/plans");
  ASSERT_EQ(answer.status, 200);
  auto plans = answer.json();
  ASSERT_TRUE(plans.is_array());
  std::vector<std::string> ids;
  for (const auto& p : plans) {
    ids.push_back(p.value("id", ""));
    ASSERT_TRUE(p.contains("limits"));
    EXPECT_TRUE(p["limits"]["max_secs"].is_number_integer());
    EXPECT_TRUE(p["limits"]["max_concurrent"].is_number_integer());
    EXPECT_TRUE(p["limits"]["file_transfer"].is_boolean());
  }
  // The order of plans is fixed, and the fourth plan's max_secs must be 0.
  EXPECT_EQ(ids, (std::vector<std::string>{"free", "starter", "pro", "enterprise"}));
  EXPECT_EQ(plans[3]["limits"]["max_secs"], 0);
}

// With --login-limit 3, three wrong passwords block the fourth try even with the right password
// (429). Another email stays unaffected, so failures are counted per email.
TEST(ServerApi, LoginFailuresAreThrottledPerEmail) {
  Backend backend({"--login-limit", "3"});
  backend.sign_up("hedef@example.com");
  backend.sign_up("baska@example.com");
  for (int i = 0; i < 3; ++i) {
    auto wrong = backend.post("/auth/login", {{"email", "hedef@example.com"}, {"password", "yanlis-sifre"}});
    EXPECT_EQ(wrong.status, 401);
  }
  auto blocked = backend.post("/auth/login", {{"email", "hedef@example.com"}, {"password", "dogru-sifre-1"}});
  EXPECT_EQ(blocked.status, 429);
  EXPECT_EQ(blocked.json().value("detail", ""), "Cok fazla basarisiz deneme. Lutfen daha sonra tekrar deneyin.");
  auto other = backend.post("/auth/login", {{"email", "baska@example.com"}, {"password", "dogru-sifre-1"}});
  EXPECT_EQ(other.status, 200);
}

TEST(ServerApi, RoomCodesAreSixDigitsAndRespectConcurrency) {
  Backend backend;
  std::string token = backend.sign_up("oda@example.com");
  auto first = backend.post("/room/create", {{"token", token}});
  ASSERT_EQ(first.status, 200);
  std::string code1 = first.json().value("room_code", "");
  EXPECT_TRUE(std::regex_match(code1, std::regex("[0-9]{6}")));
  EXPECT_EQ(first.json().value("plan", ""), "free");

  // A room still waiting for its host makes way for a new one on a one-room plan.
  std::string code2 = backend.create_room(token);
  // The second room is created while the first has no host, and the first code no longer exists
  // when a host tries it.
  ASSERT_FALSE(code2.empty());
  auto stale = backend.host(code1, token);
  EXPECT_EQ(refusal(*stale), "Oda bulunamadi.");

  // With its host in, the room counts against the plan.
  auto host = backend.host(code2, token);
  // ping_pong confirms the host was admitted before the next create is refused with 403.
  ASSERT_TRUE(host->ping_pong());
  auto full = backend.post("/room/create", {{"token", token}});
  EXPECT_EQ(full.status, 403);
  EXPECT_EQ(full.json().value("detail", ""), "Planinizin ayni anda acik oturum limitine ulastiniz.");

  // A plan with more sessions allows more rooms at once.
  ASSERT_EQ(backend.admin({"user", "set-plan", "oda@example.com", "pro"}).exit_code, 0);
  // After the admin tool moves the account to pro, creation succeeds and the answer reports the
  // new plan.
  auto pro = backend.post("/room/create", {{"token", token}});
  EXPECT_EQ(pro.status, 200);
  EXPECT_EQ(pro.json().value("plan", ""), "pro");
}

TEST(ServerApi, RestartKeepsAccountsTokensAndDevices) {
  Backend backend;
  std::string token = backend.sign_up("kalici@example.com");
  {
    std::string code = backend.create_room(token);
    // The inner block closes host and client before the restart, and the client's device id and
    // name are what the history must keep.
    auto host = backend.host(code, token);
    auto client = backend.client(code, "99887766", "Ofis PC");
    ASSERT_TRUE(host->next_of_type("peer_connected"));
  }
  backend.restart();
  EXPECT_EQ(backend.get("/user/me", token).status, 200);
  auto login = backend.post("/auth/login", {{"email", "kalici@example.com"}, {"password", "dogru-sifre-1"}});
  EXPECT_EQ(login.status, 200);
  auto devices = backend.get("/devices/history", token).json();
  ASSERT_EQ(devices.size(), 1u) << devices.dump();
  EXPECT_EQ(devices[0]["device_name"], "Ofis PC");
  EXPECT_EQ(devices[0]["session_count"], 1);
}

// Admin exit codes: 1 for an unknown plan or user, 0 on success, 2 for bad arguments or an unknown
// command. "plan set gold 120 2 1" gives max_secs 120, max_concurrent 2 and file transfer on.
TEST(ServerApi, AdminCommandsListAndChangePlans) {
  Backend backend;
  std::string token = backend.sign_up("yonetim@example.com");
  auto users = backend.admin({"user", "list"});
  EXPECT_EQ(users.exit_code, 0);
  EXPECT_NE(users.out.find("yonetim@example.com\tfree"), std::string::npos) << users.out;

  EXPECT_EQ(backend.admin({"user", "set-plan", "yonetim@example.com", "gold"}).exit_code, 1);
  EXPECT_EQ(backend.admin({"user", "set-plan", "kimse@example.com", "pro"}).exit_code, 1);
  ASSERT_EQ(backend.admin({"plan", "set", "gold", "120", "2", "1"}).exit_code, 0);
  ASSERT_EQ(backend.admin({"user", "set-plan", "yonetim@example.com", "gold"}).exit_code, 0);
  auto me = backend.get("/user/me", token).json();
  EXPECT_EQ(me["plan"], "gold");
  EXPECT_EQ(me["limits"], Json({{"max_secs", 120}, {"max_concurrent", 2}, {"file_transfer", true}}));

  auto plans = backend.admin({"plan", "list"});
  EXPECT_NE(plans.out.find("gold\tmax_secs=120\tmax_concurrent=2\tfile_transfer=yes"), std::string::npos)
      << plans.out;
  EXPECT_EQ(backend.admin({"plan", "set", "bad", "x", "1", "0"}).exit_code, 2);
  EXPECT_EQ(backend.admin({"frobnicate"}).exit_code, 2);
}

// No Backend is started here; the binary runs once per command. An unknown flag exits with 2.
TEST(ServerApi, HelpListsSettingsAndTheirEnvironment) {
  auto help = run_server_command({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  for (const char* word : {"--listen", "--data-dir", "--threads", "--jwt-secret", "--dev-auth", "--max-message",
                           "--log-level", "QUELVANE_SERVER_LISTEN", "set-plan"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
  EXPECT_EQ(run_server_command({"--no-such-flag"}).exit_code, 2);
}

// Debug logging is the most verbose level, yet neither the password nor the token may appear. The
// "signed in" line proves that the log was written at all.
TEST(ServerApi, LogsNeverHoldPasswordsOrTokens) {
  Backend backend({"--log-level", "debug"});
  std::string token = backend.sign_up("gizli@example.com", "cok-gizli-sifre");
  std::string code = backend.create_room(token);
  auto host = backend.host(code, token);
  ASSERT_TRUE(host->ping_pong());
  std::string log = backend.process().log_text();
  EXPECT_EQ(log.find("cok-gizli-sifre"), std::string::npos);
  EXPECT_EQ(log.find(token), std::string::npos);
  EXPECT_NE(log.find("signed in"), std::string::npos);
}

}  // namespace
}  // namespace quelvane::test
