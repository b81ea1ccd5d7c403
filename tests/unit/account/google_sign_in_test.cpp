// Uses the fixed callback ports 8765..8767: registered with a resource lock so these cases run
// one at a time.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <boost/asio/ip/tcp.hpp>

#include "account/callback_page.h"
#include "account/google_sign_in.h"
#include "raw_http.h"
#include "sign_in_run.h"

// Declared so posix_spawn can hand the test's own environment to the child.
extern char** environ;

namespace quelvane {
namespace {

using namespace std::chrono_literals;
using testing::post_request;
using testing::raw_http;
using testing::SignInRun;

// Ends in CRLF so it can be joined with other header lines in post_request's extra headers.
const std::string kJsonType = "Content-Type: application/json\r\n";

// The Origin header the callback page's own post carries, built from the run's callback base.
std::string own_origin(const SignInRun& run) { return "Origin: " + run.callback_base() + "\r\n"; }

// Holds a callback port busy the way another program would.
class PortHolder {
public:
    // The acceptor constructor opens, binds and listens on the loopback port, so the port stays
    // taken until this object is destroyed.
    explicit PortHolder(unsigned short port)
        : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), port}) {}

private:
    // Declared before acceptor_ because members are built in declaration order and the acceptor
    // needs the context.
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
};

TEST(GoogleLoginUrl, AuthorizeAddressWithFormEncodedRedirect) {
    // The redirect target is form-encoded, ':' as %3A and '/' as %2F; the second check only
    // requires the default address to begin with supabase_url().
    EXPECT_EQ(build_google_login_url(8766, "https://proj.supabase.co"),
              "https://proj.supabase.co/auth/v1/authorize?provider=google&redirect_to="
              "http%3A%2F%2F127.0.0.1%3A8766%2Fauth%2Fcallback");
    EXPECT_EQ(build_google_login_url(8765).rfind(supabase_url() + "/auth/v1/authorize?", 0), 0u);
}

TEST(GoogleSignIn, ServesThePageAndTakesTheTokenPost) {
    SignInRun run;
    // The fixed range starts at 8765, and with no other holder the first run takes it.
    ASSERT_EQ(run.port(), 8765);
    const auto page = raw_http(run.port(), "GET /auth/callback?code=x HTTP/1.1\r\nHost: h\r\n\r\n");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.headers.at("content-type"), "text/html; charset=utf-8");
    EXPECT_EQ(page.body, callback_page_html());
    // Any other path or method gets 404 with an empty body, a POST to the wrong path included.
    for (const std::string& request : {std::string("GET / HTTP/1.1\r\nHost: h\r\n\r\n"),
                                      std::string("GET /auth HTTP/1.1\r\nHost: h\r\n\r\n"),
                                      post_request("/auth/other", "{}", kJsonType)}) {
        const auto missing = raw_http(run.port(), request);
        EXPECT_EQ(missing.status, 404) << request;
        EXPECT_EQ(missing.body, "") << request;
    }
    const auto posted = raw_http(run.port(), post_request("/auth/token", R"({"access_token": "A", "refresh_token": "R"})",
                                                          kJsonType + own_origin(run)));
    EXPECT_EQ(posted.status, 200);
    EXPECT_EQ(posted.headers.at("content-type"), "application/json");
    EXPECT_EQ(posted.body, R"({"ok": true})");
    const GoogleSignInResult result = run.result();
    EXPECT_EQ(result.access_token, "A");
    EXPECT_EQ(result.refresh_token, "R");
    // Provider tokens stay empty when the post does not carry them.
    EXPECT_EQ(result.provider_token, "");
    EXPECT_EQ(result.provider_refresh_token, "");
}

TEST(GoogleSignIn, PostsWithoutTokenFailWithTheirOwnMessage) {
    struct Case {
        std::string request;
        std::string message;
    };
    // Each case uses a fresh run, since a failure ends it; the server still answers 200, the
    // error_description wins when present, an empty one falls back to the error code, and anything
    // without a token gets the generic message.
    const std::vector<Case> cases = {
        {post_request("/auth/token", R"({"error": "access_denied", "error_description": "User denied"})", kJsonType),
         "User denied"},
        {post_request("/auth/token", R"({"error": "access_denied", "error_description": ""})", kJsonType), "access_denied"},
        {post_request("/auth/token", "{}", kJsonType), "Google token alinamadi."},
        {post_request("/auth/token", R"({"access_token": ""})", kJsonType), "Google token alinamadi."},
        {post_request("/auth/token", "not json", kJsonType), "Google token alinamadi."},
        {post_request("/auth/token", "[1, 2]", kJsonType), "Google token alinamadi."},
        {"POST /auth/token?x HTTP/1.1\r\nHost: h\r\n" + kJsonType + "\r\n", "Google token alinamadi."},
    };
    for (const auto& c : cases) {
        SignInRun run;
        EXPECT_EQ(raw_http(run.port(), c.request).status, 200) << c.request;
        EXPECT_EQ(run.failure(), c.message) << c.request;
    }
}

TEST(GoogleSignIn, PostsFromOtherSitesOrFormsAreRefused) {
    SignInRun run;
    const std::string token = R"({"access_token": "stolen"})";
    // A foreign Origin and "null" get 403, a missing or non-JSON Content-Type 415, and a body of
    // about 70000 bytes 413.
    EXPECT_EQ(raw_http(run.port(), post_request("/auth/token", token, kJsonType + "Origin: https://evil.example\r\n")).status, 403);
    EXPECT_EQ(raw_http(run.port(), post_request("/auth/token", token, kJsonType + "Origin: null\r\n")).status, 403);
    EXPECT_EQ(raw_http(run.port(), post_request("/auth/token", token, "Content-Type: text/plain\r\n")).status, 415);
    EXPECT_EQ(raw_http(run.port(), post_request("/auth/token", token, "")).status, 415);
    EXPECT_EQ(raw_http(run.port(), post_request("/auth/token", std::string(70000, ' ') + token, kJsonType)).status, 413);
    // The sign-in still waits and takes the page's own post.
    EXPECT_EQ(raw_http(run.port(), post_request("/auth/token", R"({"access_token": "mine"})",
                                                "Content-Type: application/json; charset=utf-8\r\n" + own_origin(run)))
                  .status,
              200);
    // None of the refused posts ended the run; a JSON type with a charset parameter is accepted.
    EXPECT_EQ(run.result().access_token, "mine");
}

// The inner scope frees 8765 to 8767 before all three are held for the last check.
TEST(GoogleSignIn, BusyPortsMoveToTheNext) {
    {
        PortHolder other_program(8765);
        SignInRun first;
        EXPECT_EQ(first.port(), 8766);
        EXPECT_NE(first.authorize_url().find("127.0.0.1%3A8766%2F"), std::string::npos);
        // The first run still listens on 8766 here, so the scan goes on to 8767.
        SignInRun second;  // the first one's port is busy now too
        EXPECT_EQ(second.port(), 8767);
        for (auto* run : {&first, &second}) {
            // Each run is finished with a token post, here without an Origin header, which is
            // still taken.
            raw_http(run->port(), post_request("/auth/token", R"({"access_token": "t"})", kJsonType));
            EXPECT_EQ(run->result().access_token, "t");
        }
    }
    PortHolder a(8765), b(8766), c(8767);
    try {
        // With every port of the range held, the search must throw; FAIL is reached only if it
        // returns.
        find_free_callback_port();
        FAIL() << "a port was found";
    } catch (const GoogleSignInError& e) {
        EXPECT_STREQ(e.what(), "Google girisi icin uygun callback portu bulunamadi.");
    }
}

TEST(GoogleSignIn, TimesOutAndStopsServing) {
    bool browser_failed = false;
    // The browser opener throws, yet the run keeps waiting and ends with the timeout message, not
    // with that exception.
    SignInRun run(300ms, [&](const std::string&) {
        browser_failed = true;
        throw std::runtime_error("no browser");
    });
    EXPECT_EQ(run.failure(), "Google girisi zaman asimina ugradi.");
    EXPECT_TRUE(browser_failed);
    // After the timeout the scan finds 8765 again, so the run closed its listener.
    EXPECT_EQ(find_free_callback_port(), 8765) << "the listening socket is closed";
}

TEST(GoogleSignIn, ABrowserThatLivesOnDoesNotKeepThePort) {
    pid_t browser = 0;
    {
        // Started the plain way, inheriting every descriptor that is not close-on-exec.
        SignInRun run(300ms, [&](const std::string&) {
            // Writable arrays, because posix_spawn takes char* arguments.
            char program[] = "/bin/sleep";
            char seconds[] = "5";
            char* argv[] = {program, seconds, nullptr};
            ::posix_spawn(&browser, program, nullptr, nullptr, argv, environ);
        });
        EXPECT_EQ(run.failure(), "Google girisi zaman asimina ugradi.");
    }
    // A positive pid shows the spawn ran; the child sleeps on while the port must already be free,
    // so it cannot have inherited the listener.
    ASSERT_GT(browser, 0);
    EXPECT_EQ(find_free_callback_port(), 8765);
    ::kill(browser, SIGKILL);
    ::waitpid(browser, nullptr, 0);
}

}  // namespace
}  // namespace quelvane
