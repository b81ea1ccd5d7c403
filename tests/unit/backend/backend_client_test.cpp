/*
 * Runs BackendClient against a scripted local HTTP server to check the requests it builds and how
 * it turns answers and failures into BackendError messages. Each test starts a ScriptedHttpServer
 * whose handler returns a ScriptedAnswer, points a client at its base URL, and then reads back
 * either the recorded requests or the message caught by failure_of. The cases cover header sets,
 * JSON bodies, base URL joining, the choice of error text, refused connections, malformed
 * addresses and a server that never answers.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "closed_port.h"
#include "scripted_http_server.h"

namespace quelvane {
namespace {

using testing::closed_port;
using testing::RecordedRequest;
using testing::ScriptedAnswer;
using testing::ScriptedHttpServer;

// Status, reason phrase and body. An empty reason makes the client report the standard phrase, as
// the 404 and 400 cases in the failure table show.
ScriptedAnswer ok_json(std::string body = R"({"ok": true})") { return {200, "", std::move(body)}; }

// Only BackendError is caught, so any other exception escapes and fails the test. A call that
// returns gives "<no failure>", which matches none of the expected messages.
std::string failure_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const BackendError& e) {
        return e.what();
    }
    return "<no failure>";
}

TEST(BackendClient, RequestsCarryOnlyTheirOwnHeadersAndBodies) {
    ScriptedHttpServer server([](const RecordedRequest&) { return ok_json(); });
    BackendClient client(server.base_url());
    client.get_me("");
    client.get_me("tok-1");
    client.create_room("tok-2");
    client.register_account("\xc3\xbc@example.com", "pw");
    client.login("a@b.c", "s3cret");
    client.get_device_history("tok-3");
    client.get_plans();

    // Seven calls must give seven requests, in call order, so the indexes below line up with the
    // calls above.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 7u);
    // Header names are recorded in lower case. Any header outside these five fails the test, and
    // every request, even a GET without a body, must carry content-type application/json.
    const std::set<std::string> allowed{"host", "accept", "content-type", "content-length", "authorization"};
    for (const auto& r : requests) {
        EXPECT_EQ(r.headers.at("content-type"), "application/json") << r.target;
        for (const auto& [name, value] : r.headers) EXPECT_TRUE(allowed.count(name)) << name << " on " << r.target;
    }
    // get_me without a token: no Authorization, a GET without any body.
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/user/me");
    EXPECT_FALSE(requests[0].headers.count("authorization"));
    EXPECT_FALSE(requests[0].headers.count("content-length"));
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(requests[1].headers.at("authorization"), "Bearer tok-1");
    // create_room: the token in the body only.
    EXPECT_EQ(requests[2].method, "POST");
    EXPECT_EQ(requests[2].target, "/room/create");
    EXPECT_FALSE(requests[2].headers.count("authorization"));
    // create_room puts its token in the JSON body and sends no Authorization header.
    EXPECT_EQ(requests[2].body, R"({"token": "tok-2"})");
    EXPECT_EQ(requests[3].target, "/auth/register");
    EXPECT_EQ(requests[3].body, R"({"email": "\u00fc@example.com", "password": "pw", "full_name": ""})");
    EXPECT_EQ(requests[4].target, "/auth/login");
    EXPECT_EQ(requests[4].body, R"({"email": "a@b.c", "password": "s3cret"})");
    EXPECT_EQ(requests[5].target, "/devices/history");
    EXPECT_EQ(requests[5].headers.at("authorization"), "Bearer tok-3");
    EXPECT_EQ(requests[6].target, "/plans");
    EXPECT_FALSE(requests[6].headers.count("authorization"));
}

TEST(BackendClient, SuccessAnswersComeBackParsedInOrder) {
    ScriptedHttpServer server([](const RecordedRequest&) {
        return ok_json(R"([{"device_name": "B"}, {"device_name": "A"}])");
    });
    const Json history = BackendClient(server.base_url()).get_device_history("t");
    ASSERT_TRUE(history.is_array());
    EXPECT_EQ(history[0]["device_name"], "B");
    EXPECT_EQ(history[1]["device_name"], "A");
}

TEST(BackendClient, BaseUrlWithTrailingSlashSendsDoubleSlash) {
    ScriptedHttpServer server([](const RecordedRequest&) { return ok_json(); });
    BackendClient(server.base_url() + "/").get_me("t");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, "//user/me");
}

// A case sets either an exact message or a fragment. connection_prefix says whether the message
// must start with the connection-failure prefix.
struct FailureCase {
    const char* name;
    ScriptedAnswer answer;
    std::string expected;           // exact message, when set
    std::string expected_fragment;  // otherwise a part of it
    bool connection_prefix;
};

TEST(BackendClient, FailureMessagesFollowTheTable) {
    // A text detail is used as it is, and a non-text detail is dumped as JSON. A missing or null
    // detail falls back to "HTTP <status> <reason>". An error body that does not parse reports a
    // parse error, and a body that parses but is not an object gets its own text; both come
    // without the prefix. Only bad success bodies carry the prefix.
    const std::vector<FailureCase> cases = {
        {"detail text", {401, "", R"({"detail": "Gecersiz oturum"})"}, "Gecersiz oturum", "", false},
        {"detail not text", {422, "", R"({"detail": [{"loc": 1}]})"}, R"([{"loc": 1}])", "", false},
        {"no detail", {404, "", R"({"other": 1})"}, "HTTP 404 Not Found", "", false},
        {"null detail", {400, "", R"({"detail": null})"}, "HTTP 400 Bad Request", "", false},
        {"own reason phrase", {418, "Short And Stout", "{}"}, "HTTP 418 Short And Stout", "", false},
        {"html error body", {500, "", "<html>oops</html>", "text/html"}, "", "parse error", false},
        {"empty error body", {500, "", ""}, "", "parse error", false},
        {"error body not an object", {500, "", "[1, 2]"}, "", "JSON nesnesi degil", false},
        {"empty success body", {200, "", ""}, "", "parse error", true},
        {"success body not UTF-8", {200, "", "\"\xff\""}, "", "parse error", true},
    };
    for (const auto& c : cases) {
        ScriptedHttpServer server([&](const RecordedRequest&) { return c.answer; });
        const std::string message = failure_of([&] { BackendClient(server.base_url()).get_me("t"); });
        if (!c.expected.empty()) {
            EXPECT_EQ(message, c.expected) << c.name;
        } else {
            EXPECT_NE(message.find(c.expected_fragment), std::string::npos) << c.name << ": " << message;
        }
        // rfind with position 0 is a starts-with test. It must hold exactly when the case expects
        // the prefix.
        EXPECT_EQ(message.rfind("Baglanti hatasi: ", 0) == 0, c.connection_prefix) << c.name << ": " << message;
        if (!c.connection_prefix) {
            // For the 500 cases the message must not name the status: a broken error body is
            // reported as a parse failure, not as an HTTP status line.
            EXPECT_EQ(message.find("500"), std::string::npos) << c.name << ": " << message;
        }
    }
}

TEST(BackendClient, MalformedBaseUrlFailsBeforeSendingAndNamesTheAddress) {
    // With base "" the quoted address is "'/auth/login'". Each base must fail before any
    // connection, so its message must not start with the connection prefix.
    for (const std::string base : {"", "127.0.0.1:8000", "not a url"}) {
        const std::string message = failure_of([&] { BackendClient(base).login("a", "b"); });
        EXPECT_NE(message.find("'" + base + "/auth/login'"), std::string::npos) << message;
        EXPECT_NE(message.rfind("Baglanti hatasi", 0), 0u) << message;
    }
}

TEST(BackendClient, RefusedConnectionFailsAtOnceWithConnectionPrefix) {
    const std::string message =
        failure_of([&] { BackendClient("http://127.0.0.1:" + std::to_string(closed_port())).get_plans(); });
    EXPECT_EQ(message.rfind("Baglanti hatasi: ", 0), 0u) << message;
    // Text must follow the prefix, so the refusal carries some detail.
    EXPECT_GT(message.size(), std::string("Baglanti hatasi: ").size());
}

// A silent answer means the server never replies. The bounds of 14.5 to 30 seconds pin the
// client's wait near fifteen seconds, with room for a slow machine.
TEST(BackendClient, SilentServerFailsAfterFifteenSeconds) {
    ScriptedHttpServer server([](const RecordedRequest&) {
        ScriptedAnswer answer;
        answer.silent = true;
        return answer;
    });
    const auto start = std::chrono::steady_clock::now();
    const std::string message = failure_of([&] { BackendClient(server.base_url()).get_plans(); });
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(message.rfind("Baglanti hatasi: ", 0), 0u) << message;
    EXPECT_GE(elapsed, std::chrono::milliseconds(14500));
    EXPECT_LT(elapsed, std::chrono::seconds(30));
}

}  // namespace
}  // namespace quelvane
